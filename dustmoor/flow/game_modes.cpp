// The power-on mode, the game mode's phases and the screen changes they share.
#include "dustmoor/flow/game_modes.h"

#include <initializer_list>

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/coins.h"
#include "dustmoor/flow/ending.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/joining.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/play_frame.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/stage_end.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/sprite_order.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/stage_map.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Program data.
constexpr uint32_t job_list_004ffe = 0x004FFE; // the play screen's job words
// The address is odd because each tune is the low byte of a word: stage 0 reads 0x502F and stage 3
// reads 0x5035.
constexpr uint32_t stage_tunes = 0x00502F; // one byte every second byte, by stage
constexpr uint32_t setup_palettes = 0x00D1BC; // palette record of the stage set-up
constexpr uint32_t colour_list_010da4 = 0x010DA4; // colour animations of every stage
constexpr uint32_t wave_longs = 0x016D9C; // two longs a stage
constexpr uint32_t wave_bytes = 0x016DDC; // two bytes a stage

constexpr uint16_t job_stage_title = 0x1400; // + picture 0-4
constexpr uint16_t job_play_text = 0x0F43; // the stage-start text, big
constexpr uint16_t job_demo_text = 0x0F49; // the demo's text, big
constexpr uint16_t demo_frames = 14400;
constexpr uint8_t start_text_frames = 96;
constexpr uint16_t title_frames = 272;
// The screen stands for 16 frames, 272 down to 257, before the fade is stepped for the first time.
constexpr uint16_t title_fade_from = 256; // the fade steps from here down
// The count gets here after 64 frames, so a press before that does not end the screen.
constexpr uint16_t title_press_from = 208; // a button ends the screen from here down
constexpr uint8_t sound_stage_title = 0x8E;
constexpr uint8_t sound_title_end = 0xFD;
constexpr uint8_t sound_silence = 0x00;

// Either of the two button bits counts, and holding is enough.
bool a_player_holds_a_button()
{
    for (uint32_t n = 0; n < 4; ++n)
        if (read_work_byte(raw_inputs + n) & 0x30)
            return true;
    return false;
}

bool in_a_game() { return byte_at(game_in_progress) != 0; }
uint8_t stage() { return byte_at(stage_number); }

// A new phase starts at its step 0.
void go_to_phase(uint8_t phase)
{
    // flow_substep is left as it was. Callers whose next phase works by substeps clear it
    // themselves.
    set_byte(game_phase, phase);
    set_byte(game_phase_step, 0);
}

// The ending and the stage title both start from flow_substep 0, so this goes with a move to phase
// 8 or 2.
void clear_phase_substeps()
{
    set_byte(flow_substep, 0);
    set_byte(sequence_step, 0);
    set_byte(flow_countdown_low, 0);
}

void clear_flow_bytes_from_104006()
{
    // Starts at phase_countdown and leaves job_queue_write itself alone, so the queue keeps its
    // write position.
    for (uint32_t a = phase_countdown; a < job_queue_write; ++a)
        set_byte(a, 0);
}

// Phase 0: a new game's records and a cleared screen.
void run_game_start()
{
    switch (byte_at(game_phase_step)) {
    case 0:
        if (!no_jobs_pending())
            break;
        // Done after the wait, so that jobs queued earlier do not draw into the cleared scene. The
        // layers are cleared by a job of their own, which step 1 waits for.
        clear_scene_memory();
        clear_game_record();
        set_byte(game_phase_step, 1);
        clear_layers();
        break;
    case 1:
        if (!no_jobs_pending())
            break;
        reset_screen();
        // The phase is set before the clearing; the next frame then runs the rider choice with its
        // counters at 0.
        set_byte(game_phase, 1);
        clear_flow_bytes_from_104006();
        break;
    default:
        break;
    }
    // Called on waiting frames too, so players can join at any moment of the start.
    join_during_game();
}

// Phase 1: every player rides their own rider.
void run_rider_choice()
{
    // The phase takes a single frame: player n gets rider n and the stage title follows.
    set_byte(game_phase, 2);
    for (uint32_t n = 0; n < 4; ++n)
        set_byte(rider_of_player + n, uint8_t(n));
    join_during_game();
}

// Phase 2 step 1: the stage's title screen, by flow_substep.
void run_stage_title_screen()
{
    switch (byte_at(flow_substep)) {
    case 0:
        clear_layers();
        clear_scene_memory();
        set_byte(flow_substep, 1);
        break;
    case 1:
        if (!no_jobs_pending())
            break;
        reset_screen();
        set_byte(flow_substep, 2);
        set_byte(palette_step_counter, 0);
        break;
    case 2: {
        // A true result means that the palettes need more frames. palette_step_counter was set to
        // 0 in substep 1 for this.
        if (step_stage_palettes_00d3c2())
            break;
        // Stages 4 and up share the last picture: stage 2 queues 0x1402 and stage 6 queues 0x1404.
        uint8_t picture = stage() < 4 ? stage() : uint8_t(4);
        queue_job(uint16_t(job_stage_title + picture));
        // Raised here and waited on in substep 3, which holds the title timer back until the flag
        // is 0 again.
        set_byte(screen_flag_1060ac, 1);
        number_sprite_slots();
        uint8_t area = uint8_t(program_table_element(area_bytes_004cf4, stage()));
        // Bit 7 set means the stage has no sprite list; otherwise the byte is the index into the
        // list table.
        if (!(area & 0x80))
            lay_out_sprite_list_at_start(program_table_element(sprite_list_table_004cfc, area));
        set_byte(flow_substep, 3);
        break;
    }
    case 3:
        if (byte_at(screen_flag_1060ac) != 0)
            break;
        // Used as a word here, since 272 does not fit a byte. The word is set to 0 again at the
        // end so that the byte-wide users of the timer find no remainder.
        write_work_word(sequence_timer, title_frames);
        set_byte(flow_substep, 4);
        start_palette_fade(program_table_element(palette_table_00d8e2, stage()));
        break;
    case 4: {
        uint16_t left = read_work_word(sequence_timer);
        if (left <= title_fade_from)
            step_palette_fade();
        // The order of the tests matters: presses are not asked for until the count is down to
        // 208, and in the demo not at all, so the demo shows the title for its full time.
        bool pressed = left <= title_press_from && in_a_game() && any_new_button_press();
        // A press skips the count and falls through to the end of the screen in the same frame.
        if (!pressed) {
            left = uint16_t(left - 1);
            write_work_word(sequence_timer, left);
            if (left != 0)
                break;
        }
        queue_sound_code(sound_title_end);
        set_byte(game_phase_step, 2);
        set_byte(flow_substep, 0);
        write_work_word(sequence_timer, 0);
        break;
    }
    default:
        break;
    }
}

} // namespace

// Works by the low byte of game_mode_step_word: set up the hardware and queue job 1, wait for that
// job, then hand over to mode 1.
void run_power_on_state()
{
    switch (read_work_byte(game_mode_step_word + 1)) {
    case 0:
        write_work_word(tile_bank_shadow, 0);
        bus_write_byte(0x603E00, 0);
        bus_write_byte(0x603B00, 0);
        set_screen_flip();
        write_work_byte(game_in_progress, 0);
        push_sound_code(read_work_byte(stereo_setting) != 0 ? 0xFB : 0xFA);
        // The count goes up before the job is queued, and step 1 stays until it is back at 0.
        write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) + 1));
        write_work_byte(second_round_allowed, 1);
        write_work_word(game_mode_step_word, 1);
        queue_job(0x0001);
        break;
    case 1:
        if (read_work_byte(pending_jobs) == 0) {
            // With 1 here, step 2 finds its countdown finished on its first frame and moves on
            // without a coin or a button.
            write_work_byte(mode_countdown, 1);
            write_work_word(game_mode_step_word, 2);
        }
        break;
    case 2: {
        uint8_t countdown = read_work_byte(mode_countdown);
        write_work_byte(mode_countdown, uint8_t(countdown - 1));
        if (countdown == 1 || read_work_byte(coin_event_10404c) != 0 ||
            (read_work_byte(free_play_setting) != 0 && a_player_holds_a_button())) {
            // The step must go back to 0 with the mode, or the new mode would begin in the middle
            // of its own steps.
            write_work_byte(game_mode, 1);
            write_work_word(game_mode_step_word, 0);
        }
        break;
    }
    default:
        break;
    }
    check_test_switch();
}

void check_test_switch()
{
    // Mode 3 is left alone once it is running; without that test its steps would be cleared again
    // on every frame the switch is on.
    if (!(read_work_byte(status_inputs) & 0x80) || read_work_byte(game_mode) == 3)
        return;
    write_work_byte(game_mode, 3);
    // Clears the flow state word by word up to the job queue, so mode 3 starts at step 0 with
    // nothing left over from the game.
    for (uint32_t a = game_mode_step_word; a < job_queue_write; a += 2)
        write_work_word(a, 0);
}

void reset_screen()
{
    bus_write_byte(0x5C0713, 0x04);
    bus_write_byte(0x5C0715, 0x25);
    bus_write_byte(0x5C070B, 0x26);
    // Keeps the low four bits of the port and drops the upper four. The shadow is updated along
    // with the port so that later changes start from what was last written.
    uint8_t shadow = uint8_t(read_work_byte(port_1c0300_shadow) & 0x0F);
    write_work_byte(port_1c0300_shadow, shadow);
    bus_write_byte(0x1C0301, shadow);
    reset_scroll_registers();
}

void clear_layers()
{
    // The job runs in the main loop, not here, so the layers still hold their old contents when
    // this returns. Callers go on in a later step, once pending_jobs is 0.
    write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) + 1));
    queue_job(0x0007);
}

// Runs one phase routine a frame, so a phase set during the call takes effect on the next frame.
// The test switch is checked last and can override whatever the phase decided.
void run_play_state()
{
    switch (byte_at(game_phase)) {
    case 0: run_game_start(); break;
    case 1: run_rider_choice(); break;
    case 2: run_stage_intro(); break;
    case 3: run_stage_setup(); break;
    case 4: run_play_frame(); break;
    case 5: run_stage_end(); break;
    case 6: run_all_players_out(); break;
    case 7: run_continue_and_game_over(); break;
    case 8: run_ending_state(); break;
    default: break;
    }
    check_test_switch();
}

void run_stage_intro()
{
    switch (byte_at(game_phase_step)) {
    case 0:
        set_byte(flow_substep, 0);
        set_byte(game_phase_step, 1);
        queue_sound_code(sound_stage_title);
        break;
    case 1:
        run_stage_title_screen();
        break;
    case 2:
        // Everything that counts within one stage is cleared here, before the set-up phase.
        // current_tune_code stays 0 through a demo, because the set-up stores a tune for real
        // games alone.
        go_to_phase(3);
        set_byte(flow_substep, 0);
        set_byte(stage_part_bits, 0);
        set_byte(current_tune_code, 0);
        for (uint32_t a = spawn_group_counters; a < spawn_group_counters + 8; ++a)
            set_byte(a, 0);
        break;
    default:
        break;
    }
    join_during_game();
}

void run_stage_setup()
{
    // Done on each frame of the set-up, so a player who joins while the stage loads is taken
    // along.
    collect_player_starts();
    switch (byte_at(game_phase_step)) {
    case 0:
        if (!no_jobs_pending())
            break;
        // quirk: the board sets pending_jobs to 1 here, not adding to it.
        set_byte(pending_jobs, 1);
        queue_job(0x0007);
        clear_scene_memory();
        set_byte(game_phase_step, 1);
        for (uint32_t a : {stage_flag_104308, object_flag_104317, object_flag_104318, wave_flag_10432b})
            set_byte(a, 0);
        // Eight bytes of latched inputs are dropped so that presses made before the stage do not
        // act in it.
        for (uint32_t a = latched_inputs; a < latched_inputs + 8; ++a)
            set_byte(a, 0);
        queue_sound_code(sound_silence);
        break;
    case 1:
        if (!no_jobs_pending())
            break;
        set_byte(game_phase_step, 2);
        load_palettes(setup_palettes);
        set_byte(palette_step_counter, 0);
        break;
    case 2:
        // Stays in this step while the palettes report more work; the counter they use was set to
        // 0 in step 1.
        if (step_stage_palettes_00d18a())
            break;
        set_byte(game_phase_step, 3);
        set_screen_flip();
        break;
    case 3:
        if (!no_jobs_pending())
            break;
        set_byte(game_phase_step, 4);
        start_colour_animations(colour_list_010da4);
        start_stage_colour_animations();
        // The order counts: reset_screen resets the scroll registers, so the stage's scrolling is
        // set up after it, and start_stage_waves copies map_scroll_x, so it comes last.
        reset_screen();
        init_stage_scroll();
        start_stage_waves();
        if (in_a_game()) {
            uint8_t tune = program_byte(stage_tunes + 2u * stage());
            set_byte(current_tune_code, tune);
            queue_sound_code(tune);
        }
        break;
    case 4:
        // Called again each frame until the redraw flag reads 0, so a large map is spread over
        // several frames.
        start_map_redraw();
        if (byte_at(redraw_pending_106043) == 0)
            set_byte(game_phase_step, 5);
        break;
    case 5:
        draw_player_panels();
        queue_job_list(job_list_004ffe);
        if (in_a_game()) {
            queue_job(job_play_text);
            set_byte(phase_countdown, start_text_frames);
        } else {
            queue_job(job_demo_text);
            // The demo has no text countdown; its length comes from the word demo_timer instead,
            // 14400 frames.
            set_byte(phase_countdown, 0);
            write_work_word(demo_timer, demo_frames);
        }
        go_to_phase(4);
        set_byte(flow_substep, 0);
        break;
    default:
        break;
    }
    join_during_game();
}

void run_stage_end()
{
    step_colour_animations();
    collect_player_starts();
    join_during_game();
    switch (byte_at(game_phase_step)) {
    case 0:
        draw_player_panels();
        queue_sound_code(sound_silence);
        // A demo does not go through the stage-end steps but moves directly to phase 8.
        if (in_a_game())
            set_byte(game_phase_step, 1);
        else
            go_to_phase(8);
        clear_phase_substeps();
        break;
    case 1:
        run_stage_end_step();
        break;
    case 2: {
        uint8_t shadow = uint8_t(byte_at(port_1c0200_shadow) | 0x10);
        set_byte(port_1c0200_shadow, shadow);
        bus_write_byte(0x1C0201, shadow);
        bus_write_byte(0x5C070D, 0x32);
        queue_sound_code(sound_silence);
        if (in_a_game()) {
            // The old number is kept because the test for stage 7 below comes after the increase.
            uint8_t old_stage = stage();
            // quirk: after stage 7 stage_number is 8 on the way to the ending, as on the board.
            set_byte(stage_number, uint8_t(old_stage + 1));
            if (old_stage == 7) {
                go_to_phase(8);
            } else {
                // Everyone who has joined is put down to start again, also those who were out at
                // the end of the stage.
                set_byte(players_to_start, byte_at(joined_players));
                set_byte(players_out_104307, 0);
                go_to_phase(2);
            }
        } else {
            go_to_phase(8);
        }
        clear_phase_substeps();
        break;
    }
    default:
        break;
    }
}

// The common way out of play: a real game goes to the continue screen, phase 7, and a demo to
// phase 8 with its substeps cleared.
void run_all_players_out()
{
    step_colour_animations();
    draw_player_panels();
    join_during_game();
    set_byte(flash_counter, 0);
    bus_write_byte(0x5C0713, 0x04);
    bus_write_byte(0x5C0715, 0x25);
    set_byte(players_out_104307, 1);
    queue_sound_code(sound_silence);
    set_byte(game_phase_step, 0);
    if (in_a_game()) {
        set_byte(game_phase, 7);
        set_byte(continue_screen_active, 1);
    } else {
        set_byte(lost_life_players, 0);
        set_byte(game_phase, 8);
        clear_phase_substeps();
    }
}

// Adds the new bits to those already waiting: 0x05 waiting and 0x02 new give 0x07. The source is
// then cleared so that a start is handed on once.
void collect_player_starts()
{
    uint8_t starts = byte_at(players_to_start);
    if (starts == 0)
        return;
    set_byte(players_starting, uint8_t(byte_at(players_starting) | starts));
    set_byte(players_to_start, 0);
}

void start_stage_waves()
{
    write_work_word(stall_counter, 0);
    // The stall counter starts from the present scroll position, so the map must already be placed
    // when this runs.
    write_work_word(stall_last_scroll, read_work_word(map_scroll_x));
    uint32_t n = stage();
    // Stage 3 reads its longs at 0x016DB4 and 0x016DB8 and its bytes at 0x016DE2 and 0x016DE3. The
    // longs fill 0x40 bytes, enough for stages 0 to 7, and the bytes follow directly.
    write_work_long(wave_list_a, m68k_read_long(wave_longs + 8 * n));
    write_work_long(wave_list_b, m68k_read_long(wave_longs + 8 * n + 4));
    set_byte(wave_shift_a, program_byte(wave_bytes + 2 * n));
    set_byte(wave_shift_b, program_byte(wave_bytes + 2 * n + 1));
}
