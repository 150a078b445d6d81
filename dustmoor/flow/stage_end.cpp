// The stage-end step: what follows a cleared stage depends on the stage. The
// bonus stage after stages 1 and 4 ends in the tally, which shows each
// player's hits, then pays 300 points a hit in ticks of 100.
#include "dustmoor/flow/stage_end.h"

#include <cstdint>

#include "dustmoor/flow/bonus_stage.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/joining.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/play_frame.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/sequences/stage_end_sequences.h"
#include "dustmoor/stages/scene_routines.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

namespace {

// The shadow level lies in bits 4-6 of the port byte.
constexpr uint8_t shadow_step = 0x10;
constexpr uint8_t video_control_bit = 0x10;
constexpr uint8_t every_target = 50;

// Font texts of the tally.
constexpr uint32_t heading_texts[5] = {0x006BFC, 0x006C0C, 0x006C16, 0x006C20, 0x006C2A};
constexpr uint32_t every_target_lines[4] = {0x006E14, 0x006E22, 0x006E30, 0x006E3E};
constexpr uint32_t payment_heading = 0x006F9E;
constexpr uint32_t payment_lines[4] = {0x006FAE, 0x006FB6, 0x006FBE, 0x006FC6};
// The hit lines: each text's first long is its tile address, its colour byte
// follows.
const program_table_record* const hit_lines[4] = {&bonus_hits_1up_text, &bonus_hits_2up_text, &bonus_hits_3up_text,
                                                  &bonus_hits_4up_text};
const program_table_record* const hit_line_colours[4] = {&bonus_hits_p1_text_priority, &bonus_hits_p2_text_priority,
                                                         &bonus_hits_p3_text_priority, &bonus_hits_p4_text_priority};

constexpr uint16_t job_pay_two = 0x0402; // job 4, amount 2; the player's bit in bits 4-7
constexpr uint8_t sound_silence = 0x00;
constexpr uint8_t sound_payment_tick = 0x25;
constexpr uint8_t payment_tick_frames = 2;

// Counts a byte down and returns its value before.
uint8_t count_down_from(uint32_t address)
{
    uint8_t old = byte_at(address);
    set_byte(address, uint8_t(old - 1));
    return old;
}

bool is_joined(uint32_t player) { return byte_at(joined_players) & (1u << player); }

void write_shadow_port(uint8_t value)
{
    set_byte(port_1c0300_shadow, value);
    bus_write_byte(0x1C0301, value);
}

void write_video_port(uint8_t value)
{
    set_byte(port_1c0200_shadow, value);
    bus_write_byte(0x1C0201, value);
}

void write_priority_70c(uint8_t value) { bus_write_byte(0x5C070D, value); }

void shadow_off() { write_shadow_port(uint8_t(byte_at(port_1c0300_shadow) & 0x0F)); }

uint32_t hit_line_tile(uint32_t player) { return program_table_element(*hit_lines[player], 0); }
uint8_t hit_line_colour(uint32_t player) { return uint8_t(program_table_element(*hit_line_colours[player], 0)); }

// Stages 0, 5 and 7: blank the layers and wait for the job, shadow off.
void blank_out_step()
{
    switch (byte_at(flow_substep)) {
    case 0:
        queue_sound_code(sound_silence);
        clear_layers();
        set_byte(flow_substep, 1);
        clear_scene_memory();
        break;
    case 1:
        if (byte_at(pending_jobs) != 0)
            break;
        shadow_off();
        reset_scroll_registers();
        set_byte(flow_substep, 2);
        break;
    case 2: add_to_byte(game_phase_step, 1); break;
    default: break;
    }
}

// Sub-step 0 of the riders' sequences: silence, and the brightening starts at once.
void start_rider_step()
{
    draw_player_panels();
    queue_sound_code(sound_silence);
    set_byte(flow_substep, 1);
    set_byte(flow_byte_104008, 0);
}

// Stages 2 and 6: brighten, then the riders' sequence until it clears its flag.
void rider_sequence_step(bool stage_2)
{
    switch (byte_at(flow_substep)) {
    case 0: start_rider_step(); break;
    case 1: brighten_screen_step(); break;
    case 2:
        draw_player_panels();
        if (stage_2)
            run_stage_end_steps();
        else
            run_rider_sequence_stage_6();
        run_object_frame();
        if (byte_at(sequence_flag_106157) == 0)
            add_to_byte(game_phase_step, 1);
        break;
    default: break;
    }
}

// Stage 3: the shadow off at once and the video control bit cleared while the
// riders' sequence runs over the priority 0x20.
void stage_3_step()
{
    switch (byte_at(flow_substep)) {
    case 0: start_rider_step(); break;
    case 1:
        draw_player_panels();
        shadow_off();
        write_video_port(uint8_t(byte_at(port_1c0200_shadow) & ~video_control_bit));
        write_priority_70c(0x20);
        set_byte(flow_substep, 2);
        break;
    case 2:
        draw_player_panels();
        run_rider_sequence_stage_3();
        run_object_frame();
        if (byte_at(sequence_flag_106157) != 0)
            break;
        write_video_port(uint8_t(byte_at(port_1c0200_shadow) | video_control_bit));
        write_priority_70c(0x32);
        set_byte(flow_substep, 3);
        set_byte(flow_byte_104008, 0);
        break;
    case 3: add_to_byte(game_phase_step, 1); break;
    default: break;
    }
}

// Stages 1 and 4: the bonus stage; its tally raises flow_substep when done.
void bonus_stage_step()
{
    switch (byte_at(flow_substep)) {
    case 0:
        run_bonus_stage_sequence();
        check_extra_lives();
        break;
    case 1: add_to_byte(game_phase_step, 1); break;
    default: break;
    }
}

void print_tally_headings()
{
    for (uint32_t text : heading_texts)
        print_font_text(text);
}

// Sub-state 0: darken one shadow level every 4 frames up to level 7.
void darken_for_tally()
{
    if (count_down_from(flow_countdown) > 1)
        return;
    uint8_t shadow = byte_at(port_1c0300_shadow);
    if (shadow > 0x6F) {
        set_byte(flow_countdown, 8);
        set_byte(flow_countdown_low, 1);
        return;
    }
    write_shadow_port(uint8_t(shadow + shadow_step));
    set_byte(flow_countdown, 4);
}

// Sub-state 4: one tick of 100 points to every joined player still due some.
void pay_bonus_tick()
{
    if (count_down_from(flow_countdown) > 1)
        return;
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t payment = bonus_payments + 2 * n;
        uint16_t due = read_work_word(payment);
        if (!is_joined(n) || due == 0)
            continue;
        queue_job(uint16_t(job_pay_two | (0x10u << n)));
        write_work_word(payment, uint16_t(due - 1));
    }
    if ((byte_at(countdown_frames) & 1) == 0)
        queue_sound_code(sound_payment_tick);
    set_byte(flow_countdown, payment_tick_frames);
    add_to_byte(countdown_frames, -1);
    for (uint32_t n = 0; n < 4; ++n)
        if (read_work_word(bonus_payments + 2 * n) != 0)
            return;
    set_byte(flow_countdown_low, 5);
    set_byte(flow_countdown, 16);
}

} // namespace

void run_stage_end_step()
{
    switch (byte_at(stage_number)) {
    case 0:
    case 5:
    case 7: blank_out_step(); break;
    case 2: rider_sequence_step(true); break;
    case 6: rider_sequence_step(false); break;
    case 3: stage_3_step(); break;
    case 1:
    case 4: bonus_stage_step(); break;
    default: break;
    }
}

void brighten_screen_step()
{
    draw_player_panels();
    if (count_down_from(flow_byte_104008) > 1)
        return;
    uint8_t shadow = byte_at(port_1c0300_shadow);
    if (shadow > 0x0F) {
        write_shadow_port(uint8_t(shadow - shadow_step));
        set_byte(flow_byte_104008, 8);
        return;
    }
    add_to_byte(flow_substep, 1);
}

void run_bonus_tally()
{
    draw_player_panels();
    switch (byte_at(flow_countdown_low)) {
    case 0: darken_for_tally(); break;
    case 1:
        if (count_down_from(flow_countdown) != 1)
            break;
        print_tally_headings();
        set_byte(flow_countdown_low, 2);
        set_byte(flow_countdown, 160);
        break;
    case 2: show_bonus_hits(); break;
    case 3: award_bonus_hits(); break;
    case 4: pay_bonus_tick(); break;
    case 5:
        if (count_down_from(flow_countdown) != 1)
            break;
        add_to_byte(flow_substep, 1);
        set_byte(sequence_step, 0);
        set_byte(flow_countdown_low, 0);
        break;
    default: break;
    }
}

void show_bonus_hits()
{
    if (count_down_from(flow_countdown) == 1) {
        set_byte(flow_countdown_low, 3);
        return;
    }
    // Off 4 frames in every 16.
    bool off = (byte_at(flow_countdown) & 0x0F) < 4;
    for (uint32_t n = 0; n < 4; ++n) {
        if (!is_joined(n))
            continue;
        uint8_t hits = byte_at(bonus_hits + n);
        if (off) {
            erase_font_text(hit_lines[n]->address);
        } else if (hits == every_target) {
            print_font_text(every_target_lines[n]);
        } else {
            print_font_text(hit_lines[n]->address);
            print_two_big_digits(hit_line_colour(n), hits, hit_line_tile(n) + 16);
        }
    }
}

void award_bonus_hits()
{
    print_font_text(payment_heading);
    for (uint32_t n = 0; n < 4; ++n) {
        if (!is_joined(n))
            continue;
        print_font_text(payment_lines[n]);
        // Every target counts double.
        if (byte_at(bonus_hits + n) == every_target)
            set_byte(bonus_hits + n, 2 * every_target);
        uint8_t hits = byte_at(bonus_hits + n);
        print_big_number_with_comma(3, uint16_t(hits * 300u), text_address());
        write_work_word(bonus_payments + 2 * n, uint16_t(hits * 3u));
    }
    set_byte(flow_countdown_low, 4);
    set_byte(countdown_frames, 0);
    set_byte(flow_countdown, 32);
}
