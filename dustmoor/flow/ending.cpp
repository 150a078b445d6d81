// The ending after stage 7: scenes in the manner of the story, a credits roll
// of text pages over scrolling layers, groups of riders who ride toward the
// viewer and a last zoom; then the second round, or the game-over screen.
#include "dustmoor/flow/ending.h"

#include <initializer_list>

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/coins.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/story.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/stages/scrolling.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint8_t input_shoot = 0x10;
constexpr uint8_t sound_silence = 0x00;
// Any nonzero value would do for the code here: run_ending_state stores this in round_flag_10430b
// and later tests it against 0.
constexpr uint8_t second_round = 8;
constexpr uint8_t first_ending_scene = 16;
constexpr uint8_t text_area_clear = 0x00;
constexpr uint8_t text_area_scene = 0x81;
constexpr uint8_t last_credits_frames = 48;
// Stands in a credits list where a frame count would be, so a page cannot have a wait of 0xFFFF.
constexpr uint16_t list_end = 0xFFFF;

constexpr uint32_t ending_palettes = 0x00E056;
constexpr uint32_t game_over_palettes = 0x00D1AA;
constexpr uint32_t credits_list = 0x06AD78;
constexpr uint32_t credits_list_short = 0x06AD26;
constexpr uint32_t first_scene_animations = 0x010F7A;
constexpr uint32_t credits_animations = 0x011074;
constexpr uint32_t riders_animations = 0x011086;
constexpr uint32_t rider_groups[4] = {0x180000, 0x180180, 0x180300, 0x180480};
constexpr uint32_t last_group = 0x180480;
constexpr uint32_t zoom_rider = 0x180000;
constexpr uint8_t rider_full_size = 0x20;
// Well above the 48 that move_rider_group compares with, so a group starts fast and is slowed on
// its way.
constexpr uint16_t group_speed = 208;

void set_step(uint8_t step) { set_byte(sequence_step, step); }

// Tests the held state, not a new press: a button that is already down when skipping becomes
// possible ends the scenes at once.
bool a_player_holds_shoot()
{
    for (uint32_t n = 0; n < 4; ++n)
        if (byte_at(raw_inputs + n) & input_shoot)
            return true;
    return false;
}

// The sum wraps at 16 bits, so a step held as a negative word subtracts: adding 0xFFFF takes 1
// away.
void add_word(uint32_t address, uint16_t amount)
{
    write_work_word(address, uint16_t(read_work_word(address) + amount));
}

// A credits page's text block: entries of a tile address, a colour byte and
// characters, one cell each ('[' is no special case here); blanking writes
// the blank tile in the entry's colour.
void write_page_character(uint32_t address, uint8_t colour, uint8_t character)
{
    write_cell(address, colour, glyph_of(character));
}

// The page's first long points to its text records. Drawing and blanking walk the same records, so
// the cells blanked are those that were drawn.
void walk_page_text(uint32_t page, bool blank)
{
    walk_text_records(m68k_read_long(page), blank ? erase_plain_character : write_page_character);
}

// The word before a page: the frames to wait before it, or the end of the list.
void take_page(uint32_t word_address)
{
    // A list entry takes 8 bytes: this word, the long with the text pointer and a word whose low
    // byte is the time to show the page. With the page counted from the long, the next entry's
    // word is at page + 6.
    uint16_t frames = m68k_read_word(word_address);
    if (frames == list_end) {
        set_sequence_timer(last_credits_frames);
        set_step(19);
        return;
    }
    // The timer is a byte, so the low half of the word counts. A count of 0 would wrap and wait
    // 256 frames.
    set_sequence_timer(uint8_t(frames));
    write_work_long(script_pointer_106158, word_address + 2);
    // The step is set outright because two steps call this: 14 for the first page and 18 for later
    // ones. From 18 it leads back to 15, which makes the loop over the pages.
    set_step(15);
}

// Holds a page from the first take_page on, so it is for steps 15 to 18.
uint32_t page() { return read_work_long(script_pointer_106158); }

// Step 14: the layers pick up speed until layer A's whole speed reaches its
// target; then the credits start.
void scroll_credits()
{
    step_colour_animations();
    // The speed is a long with whole units in its upper word. The rate is a signed word in 1/256
    // units, hence the factor 256: a rate of 0x0040 adds 0x4000, a quarter of a unit each frame.
    write_work_long(speed_b_x, read_work_long(speed_b_x) + uint32_t(int32_t(int16_t(read_work_word(camera_rate_step_b))) * 256));
    add_word(row_scroll_divisor_b_1, read_work_word(divisor_step_1061a0));
    add_word(row_scroll_divisor_b_2, read_work_word(divisor_step_1061a0));
    uint32_t speed = read_work_long(speed_a_x) + uint32_t(int32_t(int16_t(read_work_word(camera_rate_step_a))) * 256);
    write_work_long(speed_a_x, speed);
    // Signed comparison of the whole part alone: with a target of 3, a speed of 0x0002C000 keeps
    // the step running and 0x00030000 ends it.
    if (int16_t(speed >> 16) < int16_t(read_work_word(camera_rate_target_a)))
        return;
    // 0xFFFC is -4 as a signed word. The three records start to move sideways on the frame the
    // layers reach their speed.
    for (uint32_t record : {0x180000u, 0x180080u, 0x180100u})
        write_sprite_word(record + object_field::x_speed, 0xFFFC);
    // Both lists have the same form, so steps 15 to 18 need not know which one was chosen.
    take_page(byte_at(front_end_flag_104160) != 0 ? credits_list_short : credits_list);
}

// Steps 25-28: the rider groups move and scale by their height; at the end of
// the timer the step's lay-out follows.
bool rider_group_frame(bool wait_for_last_group)
{
    step_colour_animations();
    // All groups are scaled before one is moved, since moving may clear a group's records.
    for (uint32_t group : rider_groups)
        scale_scene_group_by_height(group);
    for (uint32_t group : rider_groups)
        move_rider_group(group);
    // Returning here leaves the timer uncounted. In step 28 the 60 frames set by step 27 therefore
    // pass after the fourth group has been cleared, not while it rides.
    if (wait_for_last_group && read_sprite_byte(last_group) != 0)
        return false;
    return sequence_timer_ran_out();
}

// Shared end of steps 25 to 27. The speed goes into the records after the lay-out has filled them,
// and the scaling gives the new group its size before its first frame. `frames` is the wait until
// the next lay-out.
void lay_out_next_group(uint32_t list, uint32_t group, uint8_t first_number, uint8_t frames)
{
    lay_out_scene_sprites_at(list, group, first_number);
    set_group_speed(group);
    scale_scene_groups();
    set_sequence_timer(frames);
    advance_sequence_step();
}

void start_the_zoom()
{
    // Clears 0x4000 bytes, 128 records of 0x80 bytes, so that nothing of the groups stays beside
    // the last rider. It must come before the lay-out, which writes into the same memory.
    for (uint32_t a = 0x180000; a < 0x184000; a += 4)
        write_sprite_long(a, 0);
    lay_out_scene_sprites_at(0x069DF4, zoom_rider, 1);
    // Matches the size word below: 1024 / 256 = 4. The two must agree, because zoom_rider_in
    // derives the index from the word.
    write_sprite_byte(zoom_rider + object_field::zoom_index, 4);
    // The word at countdown_72 holds the rider's size in 1/256 of a zoom step.
    write_sprite_word(zoom_rider + object_field::countdown_72, 1024);
    // Growing takes 112 of these frames, from 1024 to 8192 in steps of 64; the rider then stands
    // at full size for the other 143.
    set_sequence_timer(255);
    advance_sequence_step();
}

// Step 29: the last rider grows to full size.
void zoom_rider_in()
{
    step_colour_animations();
    if (read_sprite_byte(zoom_rider + object_field::zoom_index) < rider_full_size) {
        // The index is the upper byte of the size, so it rises every fourth frame: 1088, 1152 and
        // 1216 still give 4, and 1280 gives 5.
        uint16_t size = uint16_t(read_sprite_word(zoom_rider + object_field::countdown_72) + 64);
        write_sprite_word(zoom_rider + object_field::countdown_72, size);
        write_sprite_byte(zoom_rider + object_field::zoom_index, uint8_t(size >> 8));
    }
    if (!sequence_timer_ran_out())
        return;
    stop_colour_animations(riders_animations);
    // Takes run_ending_sequence from substep 2 to 3, the same place that a skip with the shoot
    // button leads to.
    set_byte(flow_substep, uint8_t(byte_at(flow_substep) + 1));
}

// Carries out one step a frame. Three scenes begin with the same run of steps, at 1, 8 and 20:
// queue the scene's job, wait, step the palettes, then draw the text area. Steps 5 to 7 finish the
// first scene, 12 to 19 are the credits and 24 to 29 the riders.
void run_ending_scene_step()
{
    uint8_t step = byte_at(sequence_step);
    switch (step) {
    case 0:
        set_byte(sequence_flag_106157, first_ending_scene);
        // While this is 0, run_ending_sequence ignores the shoot button. Step 16 sets it once the
        // first credits page has finished its fade, so the first scene cannot be skipped.
        set_byte(scene_signal_106185, 0);
        write_work_long(script_pointer_10615c, 0x06AFC0);
        queue_sound_code(0x94);
        queue_text_area_job(text_area_clear);
        advance_sequence_step();
        break;
    // Nothing in this switch advances steps 2 and 3 or their counterparts; that is left to the two
    // routines called here.
    case 2:
    case 9:
    case 21: wait_for_jobs(); break;
    case 3:
    case 10:
    case 22: step_palette_sequence(); break;
    case 4:
    case 11:
    case 23:
        if (scene_jobs_done()) {
            queue_text_area_job(text_area_scene);
            advance_sequence_step();
        }
        break;
    case 5:
        if (scene_jobs_done()) {
            start_palette_fade_offset(0x06F27E);
            advance_sequence_step();
        }
        break;
    case 6:
        if (step_palette_fade()) {
            start_colour_animations(first_scene_animations);
            set_sequence_timer(176);
            advance_sequence_step();
        }
        break;
    case 7:
        step_colour_animations();
        if (sequence_timer_ran_out()) {
            stop_colour_animations(first_scene_animations);
            start_next_scene();
            advance_sequence_step();
        }
        break;
    case 12:
        if (scene_jobs_done()) {
            start_colour_animations(credits_animations);
            // 322 does not fit the byte-sized sequence_timer, so this wait has a word of its own.
            write_work_word(flow_countdown, 322);
            advance_sequence_step();
        }
        break;
    case 13: {
        step_colour_animations();
        uint16_t left = uint16_t(read_work_word(flow_countdown) - 1);
        write_work_word(flow_countdown, left);
        if (left == 0)
            advance_sequence_step();
        break;
    }
    case 14: scroll_credits(); break;
    case 15:
        step_colour_animations();
        if (sequence_timer_ran_out()) {
            // The text is put on the layer in the frame its fade starts, before step 16 first
            // steps that fade.
            walk_page_text(page(), false);
            start_palette_fade_offset(0x06F294);
            advance_sequence_step();
        }
        break;
    case 16:
        step_colour_animations();
        if (step_palette_fade()) {
            set_byte(scene_signal_106185, 1);
            // The low byte of the word after the text pointer: the frames the page stays up
            // between its two fades.
            set_sequence_timer(program_byte(page() + 5));
            advance_sequence_step();
        }
        break;
    case 17:
        step_colour_animations();
        if (sequence_timer_ran_out()) {
            start_palette_fade_offset(0x06F2AA);
            advance_sequence_step();
        }
        break;
    case 18:
        step_colour_animations();
        if (step_palette_fade()) {
            // Blanked once the second fade has ended; doing it earlier would cut the text off in
            // the middle of the fade.
            walk_page_text(page(), true);
            // Sets the step itself, 15 for another page or 19 at the end of the list, so the step
            // must not be advanced here as well.
            take_page(page() + 6);
        }
        break;
    case 19:
        step_colour_animations();
        if (sequence_timer_ran_out()) {
            stop_colour_animations(credits_animations);
            start_next_scene();
            advance_sequence_step();
        }
        break;
    case 24:
        if (scene_jobs_done()) {
            // The second group was laid out with the scene, so it needs just its speed. Steps 25
            // to 27 then bring in the third, first and fourth groups, after 50, 31 and 35 frames.
            for (uint32_t record : {0x180180u, 0x180200u, 0x180280u})
                write_sprite_word(record + object_field::y_speed, group_speed);
            scale_scene_groups();
            start_colour_animations(riders_animations);
            set_sequence_timer(50);
            advance_sequence_step();
        }
        break;
    case 25:
        if (rider_group_frame(false))
            lay_out_next_group(0x069DC0, 0x180300, 7, 31);
        break;
    case 26:
        if (rider_group_frame(false))
            lay_out_next_group(0x069D8C, 0x180000, 1, 35);
        break;
    case 27:
        if (rider_group_frame(false))
            lay_out_next_group(0x069DDA, 0x180480, 10, 60);
        break;
    case 28:
        // Unlike the three steps before, this one waits for the fourth group to be gone, because
        // start_the_zoom wipes all the records.
        if (rider_group_frame(true))
            start_the_zoom();
        break;
    case 29: zoom_rider_in(); break;
    case 1:
    case 8:
    case 20:
        if (scene_jobs_done()) {
            // Counted before it is queued, so that pending_jobs is not 0 while the job still waits
            // its turn.
            set_byte(pending_jobs, uint8_t(byte_at(pending_jobs) + 1));
            queue_job(0x0006);
            advance_sequence_step();
        }
        break;
    default: break; // steps 30 and above do nothing
    }
}

// Stops short of job_queue_write, so the queue's write position survives and jobs can still be
// queued afterwards.
void clear_flow_bytes_from_104008()
{
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        set_byte(a, 0);
}

// Goes straight to the stage title, phase 2. Phase 0, which clears the game record, and phase 1,
// which deals out the riders, are passed over, so both carry on into the new round.
void start_second_round()
{
    queue_sound_code(sound_silence);
    // The stage set-up collects these bits, so everyone who had joined rides again.
    set_byte(players_to_start, byte_at(joined_players));
    // run_stage_end leaves stage_number at 8 on the way to the ending; it has to be 0 again before
    // the title screen uses it as an index.
    for (uint32_t a : {stage_number, stage_byte_104304, bonus_stages_played, players_out_104307})
        set_byte(a, 0);
    set_byte(game_phase, 2);
    set_byte(game_phase_step, 0);
    set_byte(flow_substep, 0);
    set_byte(sequence_step, 0);
    set_byte(flow_countdown_low, 0);
}

void show_final_game_over()
{
    queue_sound_code(sound_silence);
    set_byte(lost_life_players, 0);
    for (uint32_t n = 0; n < 4; ++n)
        set_byte(player_stats_of(n), 0);
    set_byte(active_players_10404d, 0);
    queue_job(0x0F41);
    set_byte(game_phase_step, 3);
    set_byte(phase_countdown, 240);
    queue_sound_code(0x86);
}

// Waits for the jobs first, then for a new button press or the end of 240 frames. The countdown
// stands still while jobs are pending.
void wait_on_game_over_screen()
{
    if (!no_jobs_pending())
        return;
    bool pressed = any_new_button_press();
    uint8_t left = byte_at(phase_countdown);
    set_byte(phase_countdown, uint8_t(left - 1));
    // `left` is the value before counting, so 1 marks the last frame.
    if (!pressed && left != 1)
        return;
    // Enters the continue and game-over phase at its step 6 rather than at its start.
    set_byte(game_phase, 7);
    set_byte(game_phase_step, 6);
    set_byte(flow_substep, 0);
    queue_sound_code(sound_silence);
}

} // namespace

void run_ending_state()
{
    switch (byte_at(game_phase_step)) {
    case 0: run_ending_sequence(); break;
    case 1: set_byte(game_phase_step, 2); break;
    case 2: {
        // With second_round_allowed set, the first ending finds the round flag 0, sets it and
        // starts over; the next one finds it set and shows the game-over screen. With the setting
        // at 0 the flag is left alone and each ending starts the stages again.
        bool allowed = byte_at(second_round_allowed) != 0;
        if (allowed && byte_at(round_flag_10430b) != 0) {
            show_final_game_over();
            break;
        }
        if (allowed)
            set_byte(round_flag_10430b, second_round);
        start_second_round();
        break;
    }
    case 3: wait_on_game_over_screen(); break;
    default: break;
    }
}

void run_ending_sequence()
{
    switch (byte_at(flow_substep)) {
    case 0:
        if (!no_jobs_pending())
            break;
        set_byte(flow_substep, 1);
        clear_scene_memory();
        clear_layers();
        break;
    case 1:
        if (!no_jobs_pending())
            break;
        set_byte(sequence_step, 0);
        set_byte(flow_substep, 2);
        reset_screen();
        load_palettes(ending_palettes);
        break;
    case 2:
        // Tested before the scene step, so on the frame of a skip no further step, scrolling or
        // sprite movement is done.
        if (byte_at(scene_signal_106185) != 0 && a_player_holds_shoot()) {
            queue_demo_sound_code(sound_silence);
            set_byte(flow_substep, 3);
            break;
        }
        // The scene step comes first so that speeds it changes already apply to this frame's
        // scrolling and sprites.
        run_ending_scene_step();
        advance_scroll_positions();
        step_scene_sprites();
        break;
    case 3:
        // clear_layers adds to pending_jobs, and substep 4 waits for that count to reach 0 before
        // it resets the screen.
        clear_layers();
        set_byte(flow_substep, 4);
        clear_scene_memory();
        break;
    case 4:
        if (!no_jobs_pending())
            break;
        set_byte(flash_counter, 0);
        set_byte(flow_substep, 5);
        reset_screen();
        load_palettes(game_over_palettes);
        break;
    case 5:
        set_byte(game_phase_step, uint8_t(byte_at(game_phase_step) + 1));
        clear_flow_bytes_from_104008();
        break;
    default: break;
    }
}

void move_rider_group(uint32_t record)
{
    if (read_sprite_byte(record) == 0)
        return;
    // The first record's height and speed decide for all three, which keeps the riders of a group
    // together.
    int16_t y = int16_t(read_sprite_word(record + object_field::y));
    if (y <= 15)
        return;
    uint16_t change = 0;
    // Slows the group, by 2 a frame for heights 16 to 31 and by 1 from 32 on: at speed 208 and
    // height 20 the change is 0xFFFE, or -2. At 48 or below it is 0 and the speed holds.
    if (read_sprite_word(record + object_field::y_speed) > 48)
        change = y < 32 ? 0xFFFE : 0xFFFF;
    for (uint32_t k = 0; k < 3; ++k)
        write_sprite_word(record + object_record_size * k + object_field::y_accel, change);
    if (y < 88)
        return;
    // Covers all three records. The group's first byte becomes 0, which makes later calls return
    // at once and lets step 28 go on.
    for (uint32_t a = record; a < record + 0x180; a += 4)
        write_sprite_long(a, 0);
}

void set_group_speed(uint32_t record)
{
    for (uint32_t k = 0; k < 3; ++k)
        write_sprite_word(record + object_record_size * k + object_field::y_speed, group_speed);
}
