// The attract sequence: ten steps by game_mode_step, from the credit screen
// through the story, the title, a demo game, the high-score table and the
// logo screen back to the start. A join after any step starts a game.
#include "dustmoor/flow/attract.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/high_scores.h"
#include "dustmoor/flow/joining.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/play_frame.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/story.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/sprite_order.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/stages/tile_animations.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

#include <initializer_list>

namespace {

// Flow bytes.

// Program data of the screens.
constexpr uint32_t credit_palettes = 0x00DBBC;
constexpr uint32_t credit_colour_animations = 0x010DA4;
constexpr uint32_t credit_jobs = 0x002C88;
constexpr uint32_t credit_jobs_full = 0x002C94;
constexpr uint32_t credit_sprite_lists = 0x002B66; // + 30 n
constexpr uint32_t title_palettes = 0x00DDE0;
constexpr uint32_t star_sprites = 0x002F2E;
constexpr uint32_t title_colour_animations = 0x01116A;
constexpr uint32_t title_sprites = 0x0030A8;
constexpr uint32_t title_jobs = 0x0030D4;
constexpr uint32_t logo_palettes = 0x00DEA4;
constexpr uint32_t logo_frame_table = 0x06FC08;
constexpr uint32_t logo_scene_sprites = 0x06FBE0;
constexpr uint32_t logo_picture_script = 0x0710A6;

// Sprite RAM.
constexpr uint32_t sprite_ram_first = 0x180000;
// Sprite RAM holds 0x4000 / 0x80 = 128 records; lay_out_sprite_list stops here.
constexpr uint32_t sprite_ram_end = 0x184000;
// The scene part is the first 0x1C80 / 0x80 = 57 records, the range that step_scene_sprites walks.
constexpr uint32_t scene_records_end = 0x181C80;
// The stars and the logo share the first record, so each screen has to lay out or clear it for
// itself.
constexpr uint32_t star_left = 0x180000;
constexpr uint32_t star_right = 0x180080;
constexpr uint32_t logo_record = 0x180000;

void next_byte(uint32_t address) { set_byte(address, uint8_t(byte_at(address) + 1)); }

// The end address is excluded: a clear up to job_queue_write leaves that byte as it was.
void clear_bytes_from(uint32_t first, uint32_t end)
{
    for (uint32_t a = first; a < end; ++a)
        set_byte(a, 0);
}

// The step is a word stored high byte first, so the byte at +1 is its low half. set_mode_step
// writes the whole word, which keeps the high half at 0.
uint8_t step_of_mode() { return byte_at(game_mode_step_word + 1); }
void set_mode_step(uint8_t step) { write_work_word(game_mode_step_word, step); }
void next_mode_step() { set_mode_step(uint8_t(step_of_mode() + 1)); }

// Screens clear the layers or queue jobs in one phase and test this in a later one, so the next
// drawing waits until the pending count is 0.
bool jobs_done() { return byte_at(pending_jobs) == 0; }
bool coin_credited() { return byte_at(coin_event_10404c) != 0; }
bool free_play() { return byte_at(free_play_setting) != 0; }
bool player_has_credits(uint32_t player) { return byte_at(player_credits + 2 * player) != 0; }

void clear_phase_bytes()
{
    set_byte(game_phase, 0);
    set_byte(game_phase_step, 0);
    set_byte(flow_substep, 0);
}

// Clears the given bits of the output-port shadow and writes it out.
void clear_shadow_bits(uint8_t bits)
{
    // The shadow is the copy from which the port's other bits are taken; it is stored as well as
    // written out, so the next change starts from the same value.
    uint8_t shadow = uint8_t(byte_at(port_1c0300_shadow) & ~bits);
    set_byte(port_1c0300_shadow, shadow);
    bus_write_byte(0x1C0301, shadow);
}

// The common exit of the story. The next step reads the same phase bytes, so they go back to 0
// here and its screen starts from its first phase.
void leave_story(uint8_t step)
{
    set_byte(flow_countdown_low, 0);
    set_byte(flow_byte_10400f, 0);
    clear_phase_bytes();
    set_byte(sequence_step, 0);
    set_mode_step(step);
}

// Runs the story until its flag drops. The exits are tested in order of priority: a coin leads to
// the credit screen (step 1), input recording to the demo (step 5), and the story's own end to the
// title (step 4).
void run_story_step()
{
    if (coin_credited()) {
        leave_story(1);
        return;
    }
    if (byte_at(input_recording) != 0) {
        leave_story(5);
        return;
    }
    // While the phase is 0 the story runs, and a flag still set after that call keeps the step. A
    // phase other than 0 skips the story and leaves at once.
    if (byte_at(game_phase) == 0) {
        run_story_sequence();
        if (byte_at(sequence_flag_106157) != 0)
            return;
    }
    leave_story(4);
}

// Clears the screen, waits for the jobs, then shows and scrolls the table by flow_substep in phase
// 5. Phase 6 resets the phase bytes before the logo step, which reads them too.
void run_high_score_step()
{
    switch (byte_at(game_phase)) {
    case 0:
        clear_scene_memory();
        clear_layers();
        next_byte(game_phase);
        break;
    case 1:
        if (!jobs_done())
            break;
        set_byte(game_phase, 2);
        set_screen_flip();
        reset_scroll_registers();
        break;
    case 2:
    // These two phases do nothing but count on, so two calls pass before phase 4 tests the pending
    // jobs.
    case 3:
        next_byte(game_phase);
        break;
    case 4:
        if (jobs_done())
            set_byte(game_phase, 5);
        break;
    case 5:
        if (byte_at(flow_substep) == 0)
            show_high_score_screen();
        else if (byte_at(flow_substep) == 1)
            scroll_high_score_table();
        break;
    case 6:
        clear_phase_bytes();
        set_byte(sequence_step, 0);
        next_mode_step();
        break;
    default:
        break;
    }
}

// Wraps run_logo_screen: clear, wait for the jobs, then run it until it drops
// sequence_flag_106157. With the front-end flag set the logo is passed over and the blank step
// follows directly.
void run_logo_step()
{
    switch (byte_at(game_phase)) {
    case 0:
        if (byte_at(front_end_flag_104160) != 0) {
            clear_bytes_from(mode_countdown, job_queue_write);
            set_mode_step(9);
            break;
        }
        clear_layers();
        clear_scene_memory();
        number_sprite_slots();
        clear_bytes_from(phase_countdown, job_queue_write);
        // The phase is set after the range is cleared, so the clear cannot undo it.
        set_byte(game_phase, 1);
        break;
    case 1:
        if (jobs_done())
            set_byte(game_phase, 2);
        break;
    case 2:
        run_logo_screen();
        // The flag is tested in the same call that runs the screen, so run_logo_screen has to
        // raise it in its first step; otherwise the logo would end at once.
        if (byte_at(sequence_flag_106157) == 0) {
            clear_bytes_from(mode_countdown, job_queue_write);
            set_mode_step(9);
        }
        break;
    default:
        break;
    }
}

// Leaves a cleared screen for a moment, then returns to step 0, which closes the loop of the
// attract sequence.
void run_blank_step()
{
    switch (byte_at(game_phase)) {
    case 0:
        clear_scene_memory();
        clear_layers();
        set_byte(game_phase, 1);
        break;
    case 1:
        if (!jobs_done())
            break;
        reset_scroll_registers();
        set_byte(mode_countdown, 1);
        set_byte(game_phase, 2);
        break;
    case 2:
        if (count_down(mode_countdown)) {
            set_mode_step(0);
            clear_phase_bytes();
            set_byte(sequence_step, 0);
        }
        break;
    default:
        break;
    }
}

// Called after the attract step, so a join replaces whatever step that call has just chosen. With
// no join flag set the attract sequence goes on untouched.
void start_game_on_join()
{
    join_from_attract();
    if (byte_at(join_flags) == 0)
        return;
    queue_sound_code(0);
    set_byte(game_mode, 2);
    set_mode_step(0);
    clear_phase_bytes();
}

// The demo's set-up from its record: stage, players, lives, riders, input
// streams, the recorder's pointers, the frame count and the random seed.
void set_up_demo()
{
    clear_scene_memory();
    clear_game_record();
    clear_player_1_record();
    clear_player_2_record();
    clear_player_3_record();
    clear_player_4_record();
    uint8_t demo = byte_at(demo_number);
    // The record holds the stage at +0, the joined players at +1, four stats bytes from +2 and
    // four rider bytes from +6. For n = 2 these are the bytes at +4 and +8.
    uint32_t record = program_table_element(demos, demo);
    set_byte(stage_number, program_byte(record));
    uint8_t players = program_byte(record + 1);
    set_byte(joined_players, players);
    set_byte(players_to_start, players);
    for (uint32_t n = 0; n < 4; ++n) {
        set_byte(player_stats_of(n), program_byte(record + 2 + n));
        set_byte(rider_of_player + n, program_byte(record + 6 + n));
    }
    set_byte(game_started_104171, 1);
    set_byte(players_starting, 0);
    // Each recording area is 0x400 bytes long and begins with a pointer to the long after itself:
    // for n = 1 the long at +0x400 receives the address of +0x404.
    for (uint32_t n = 0; n < 4; ++n)
        write_work_long(recording_pointers + 0x400 * n, recording_pointers + 0x400 * n + 4);
    // The four streams of a demo are one 16-byte record that the two named
    // tables overlap: player 1 at +0, player 2 at +4, players 3 and 4 at +8, +12.
    uint32_t first = 4u * demo;
    // Demo 1 has first = 4 and takes elements 4 and 6 of each table. The second table begins one
    // long after the first, so the four reads give four consecutive stream pointers.
    write_work_long(demo_stream_pointers + 0, program_table_element(demo_inputs, first));
    write_work_long(demo_stream_pointers + 4, program_table_element(demo_input_stream_pointers, first));
    write_work_long(demo_stream_pointers + 8, program_table_element(demo_inputs, first + 2));
    write_work_long(demo_stream_pointers + 12, program_table_element(demo_input_stream_pointers, first + 2));
    write_work_word(vblank_count, 0);
    for (uint32_t n = 0; n < 4; ++n)
        set_byte(demo_countdowns + n, 1);
    // A fixed seed makes the demo's random draws independent of what ran before it, which recorded
    // inputs need to meet the same game.
    write_work_word(random_seed, 0);
    set_byte(game_phase, 1);
    set_byte(game_phase_step, 0);
}

void end_demo()
{
    // Two demos take turns: 0 becomes 1, and a number other than 0 becomes 0.
    set_byte(demo_number, byte_at(demo_number) == 0 ? 1 : 0);
    queue_sound_code(0);
    clear_bytes_from(joined_players, lost_life_players);
    clear_phase_bytes();
    next_mode_step();
    set_byte(sequence_step, 0);
}

} // namespace

// Runs one attract step per call. The step is read once at the top, so a step chosen during this
// call first runs in the next. The join test and the test switch follow whichever branch was
// taken, including a return to the credit screen.
void run_attract_state()
{
    uint8_t step = step_of_mode();
    // Steps 1 to 3 test for a coin themselves, as the credit screen only restarts its display and
    // the story has its own bytes to reset. From step 4 on a coin skips the step's work for that
    // call.
    bool coin_returns = step >= 4 && step <= 9;
    if (coin_returns && coin_credited()) {
        return_to_credit_screen();
    } else {
        switch (step) {
        case 0:
            clear_phase_bytes();
            next_mode_step();
            break;
        case 1:
            run_credit_screen();
            break;
        case 2:
            if (coin_credited()) {
                return_to_credit_screen();
                break;
            }
            set_byte(game_phase, 0);
            set_byte(game_phase_step, 0);
            set_mode_step(3);
            break;
        case 3:
            run_story_step();
            break;
        case 4:
            run_title_screen();
            break;
        case 5:
            run_demo();
            break;
        case 6:
            clear_phase_bytes();
            set_mode_step(7);
            break;
        case 7:
            run_high_score_step();
            break;
        case 8:
            run_logo_step();
            break;
        case 9:
            run_blank_step();
            break;
        default:
            break;
        }
    }
    start_game_on_join();
    check_test_switch();
}

// Sets the phase bytes to 0 along with the step, so run_credit_screen begins with its clearing
// phase whatever screen was interrupted.
void return_to_credit_screen()
{
    clear_shadow_bits(0x70);
    set_mode_step(1);
    clear_phase_bytes();
    set_byte(sequence_step, 0);
}

// The path is phase 0 step 0 (clear), phase 0 step 1 (reset and decide), phase 1 (load), phase 2
// step 0 (lay out) and phase 2 step 1 (show). Phase and step are copied first, so a call runs one
// branch even when that branch changes them.
void run_credit_screen()
{
    uint8_t phase = byte_at(game_phase);
    uint8_t step = byte_at(game_phase_step);
    if (phase == 0 && step == 0) {
        if (!jobs_done())
            return;
        clear_scene_memory();
        clear_layers();
        set_byte(game_phase_step, 1);
        queue_demo_sound_code(0);
    } else if (phase == 0 && step == 1) {
        if (!jobs_done())
            return;
        reset_screen();
        set_screen_flip();
        set_byte(game_phase_step, 0);
        // Without free play or a credit there is nothing to show, so the sequence goes on to step
        // 2, which leads to the story.
        bool anyone = free_play();
        for (uint32_t n = 0; n < 4; ++n)
            anyone = anyone || player_has_credits(n);
        if (anyone) {
            set_byte(game_phase, 1);
        } else {
            set_byte(game_phase, 0);
            set_mode_step(2);
        }
    } else if (phase == 1) {
        set_byte(game_phase, 2);
        set_byte(game_phase_step, 0);
        load_palettes(credit_palettes);
        start_colour_animations(credit_colour_animations);
        number_sprite_slots();
        queue_job_list(credit_jobs);
    } else if (phase == 2 && step == 0) {
        // Each player has 0x100 bytes of sprite RAM, two records, and a 30-byte list, the size of
        // a count word and two 14-byte entries. For n = 2 the list at 0x002BA2 goes to 0x180200.
        for (uint32_t n = 0; n < 4; ++n)
            if (player_has_credits(n) || free_play())
                lay_out_sprite_list(sprite_ram_first + 0x100 * n, credit_sprite_lists + 30 * n);
        if (byte_at(front_end_flag_104160) == 0)
            queue_job_list(credit_jobs_full);
        set_byte(game_phase_step, 1);
        set_byte(mode_countdown, 14);
        set_byte(phase_countdown, 0);
    } else if (phase == 2 && step == 1) {
        // A coin sends the display back to phase 2 step 0, so the lists are laid out for the new
        // credits and the countdown starts again at 14.
        if (coin_credited()) {
            set_byte(game_phase_step, 0);
            return;
        }
        step_colour_animations();
        draw_player_panels();
        // The countdown is reached only when the low six bits of the frame count are 0, one frame
        // in 64. From 14 the screen thus stays for about 14 × 64 = 896 frames.
        if ((byte_at(vblank_count + 1) & 0x3F) != 0)
            return;
        if (count_down(mode_countdown)) {
            // The slots are emptied before leaving so that this screen's colour animations do not
            // run on into the following steps.
            clear_colour_animation_slots();
            set_byte(game_phase, 0);
            set_byte(game_phase_step, 0);
            set_mode_step(2);
        }
    }
}

// Clears the screen, waits for the jobs, runs the star effect, holds the title for mode_countdown
// calls, then clears again. Phase 4 waits for that last clear before the demo's set-up may begin.
void run_title_screen()
{
    switch (byte_at(game_phase)) {
    case 0:
        set_byte(game_phase, 1);
        clear_layers();
        clear_scene_memory();
        break;
    case 1:
        if (!jobs_done())
            break;
        clear_shadow_bits(0xF0);
        reset_scroll_registers();
        load_palettes(title_palettes);
        number_sprite_slots();
        set_byte(game_phase, 2);
        write_work_word(phase_countdown, 0);
        break;
    case 2:
        run_star_zoom();
        break;
    case 3:
        step_colour_animations();
        if (count_down(mode_countdown)) {
            set_byte(game_phase, 4);
            clear_layers();
            clear_scene_memory();
        }
        break;
    case 4:
        if (!jobs_done())
            break;
        next_mode_step();
        clear_phase_bytes();
        reset_scroll_registers();
        break;
    default:
        break;
    }
}

// Works through game_phase_step: lay out the two stars, move them apart, change their size over 24
// calls, then put the title in their place and pass to phase 3 of run_title_screen.
void run_star_zoom()
{
    step_colour_animations();
    // With the front-end flag set neither stars nor title are laid out; a hold of 1 makes phase 3
    // as short as it can be.
    if (byte_at(front_end_flag_104160) != 0) {
        set_byte(game_phase, 3);
        set_byte(mode_countdown, 1);
        return;
    }
    switch (byte_at(game_phase_step)) {
    case 0:
        lay_out_sprite_list(star_left, star_sprites);
        set_byte(game_phase_step, 1);
        break;
    case 1: {
        uint16_t x = read_sprite_word(star_left + object_field::sprite_x);
        write_sprite_word(star_left + object_field::sprite_x, uint16_t(x - 2));
        write_sprite_word(star_right + object_field::sprite_x, uint16_t(read_sprite_word(star_right + object_field::sprite_x) + 2));
        // The x compared is the one read before the move, so the left star rests at 128. The test
        // is for equality and the step is 2: a starting x that is odd would never meet it.
        if (x == 130) {
            set_byte(phase_countdown, 0);
            set_byte(game_phase_step, 2);
        }
        break;
    }
    case 2: {
        // phase_countdown serves as a table index counting up from 0 to 23; the call with 23 is
        // the last.
        uint8_t i = byte_at(phase_countdown);
        uint16_t a = uint16_t(program_table_element(star_scale_x_steps, i));
        uint16_t b = uint16_t(program_table_element(star_scale_y_steps, i));
        // The height follows the y scale step b, with the division rounded down: b = 32 gives 197
        // - 53 = 144, b = 16 gives 197 - 26 = 171.
        uint16_t y = uint16_t(197 - (53u * b) / 32);
        // The stars stay mirrored about x 256: a = 64 puts them at 128 and 384. The same a and b
        // pick the zoom from scale_table, so place and size change together.
        write_sprite_word(star_left + object_field::sprite_x, uint16_t(256 - 2 * a));
        write_sprite_word(star_right + object_field::sprite_x, uint16_t(256 + 2 * a));
        uint16_t zoom_x = uint16_t(program_table_element(scale_table, a));
        uint16_t zoom_y = uint16_t(program_table_element(scale_table, b));
        for (uint32_t record : {star_left, star_right}) {
            write_sprite_word(record + object_field::sprite_y, y);
            write_sprite_word(record + object_field::zoom_x, zoom_x);
            write_sprite_word(record + object_field::zoom_y, zoom_y);
        }
        set_byte(phase_countdown, uint8_t(i + 1));
        if (i >= 23)
            set_byte(game_phase_step, 3);
        break;
    }
    case 3:
        start_colour_animations(title_colour_animations);
        // The title's list starts at the left star's record and so overwrites the stars.
        lay_out_sprite_list(star_left, title_sprites);
        queue_job_list(title_jobs);
        set_byte(game_phase, 3);
        set_byte(mode_countdown, 255);
        write_work_word(phase_countdown, 0);
        break;
    default:
        break;
    }
}

// After the set-up, phases 2 to 7 hand the frame to the stage and game-over routines, and phase 8
// picks the other demo and leaves the step.
void run_demo()
{
    switch (byte_at(game_phase)) {
    case 0:
        set_up_demo();
        break;
    case 1:
        set_byte(game_phase, 2);
        // Replaces the rider bytes that set_up_demo copied from the record, so player n has rider
        // n when join_during_game runs.
        for (uint8_t n = 0; n < 4; ++n)
            set_byte(rider_of_player + n, n);
        join_during_game();
        break;
    case 2: run_stage_intro(); break;
    case 3: run_stage_setup(); break;
    case 4: run_play_frame(); break;
    case 5: run_stage_end(); break;
    case 6: run_all_players_out(); break;
    case 7: run_continue_and_game_over(); break;
    case 8: end_demo(); break;
    default: break;
    }
}

// Prepares the screen, slides the logo, plays the picture script and holds the result.
// sequence_flag_106157 is 1 from the first step until the hold ends, and tells run_logo_step
// whether to go on.
void run_logo_screen()
{
    switch (byte_at(sequence_step)) {
    case 0:
        set_byte(sequence_flag_106157, 1);
        bus_write_byte(0x603B00, 0x70);
        bus_write_byte(0x603E00, 0x98);
        reset_scroll_registers();
        wait_and_clear_sprite_ram();
        write_work_long(script_pointer_10615c, logo_frame_table);
        clear_layers();
        set_byte(sequence_step, 1);
        break;
    case 1:
        if (!jobs_done())
            break;
        set_byte(palette_step_counter, 0);
        load_palettes(logo_palettes);
        fill_palette_white();
        set_byte(sequence_step, 2);
        break;
    case 2:
        // Fills 28 rows of 40 cells. Rows lie 0x80 bytes apart and cells 2 bytes, so the last cell
        // is at 0x601118 + 0xD80 + 0x4E = 0x601EE6.
        for (uint32_t row = 0; row < 28; ++row)
            for (uint32_t column = 0; column < 40; ++column)
                write_cell(0x601118 + 0x80 * row + 2 * column, 0x00, 0x31);
        lay_out_scene_sprites(logo_scene_sprites);
        set_byte(sequence_step, 3);
        // slide_logo keeps its stage in this byte, so it has to be 0 before the first call.
        set_byte(flow_countdown_low, 0);
        break;
    case 3:
        if (slide_logo()) {
            step_picture_script(logo_picture_script);
            set_byte(sequence_step, 4);
        }
        break;
    case 4:
        run_picture_script();
        // A 0 in this byte of the script record ends the wait; then the sound plays and the hold
        // of 150 begins.
        if (byte_at(picture_script_record + 1) == 0) {
            queue_sound_code(0x6A);
            set_byte(sequence_step, 5);
            set_byte(sequence_timer, 150);
        }
        break;
    case 5:
        if (count_down(sequence_timer))
            set_byte(sequence_flag_106157, 0);
        break;
    default:
        break;
    }
    // Runs in each step, the waiting ones included, so the sprites keep moving while the sequence
    // stands still. It comes after slide_logo, which means new speeds take effect in the same
    // call.
    step_scene_sprites();
}

// Returns true in the call that ends the slide. The stage stays at 2 then, so the caller must stop
// calling; run_logo_screen does so by moving to step 4.
bool slide_logo()
{
    switch (byte_at(flow_countdown_low)) {
    case 0:
        // The slide waits for the sprite's own script delay, which step_scene_sprites lowers, to
        // be found at 0.
        if (read_sprite_byte(logo_record + object_field::stream_countdown) != 0)
            return false;
        write_sprite_word(logo_record + object_field::y_speed, 0x00C0);
        write_sprite_word(logo_record + object_field::y_accel, 0xFFFA);
        // Speeds are signed words: 0xFF58 is -168 here, and 0xFE80 in the next stage is -384.
        write_sprite_word(logo_record + object_field::x_speed, 0xFF58);
        set_byte(flow_countdown_low, 1);
        set_byte(flow_countdown, 24);
        return false;
    case 1:
        if (count_down(flow_countdown)) {
            write_sprite_word(logo_record + object_field::y_speed, 0);
            write_sprite_word(logo_record + object_field::y_accel, 0xFFF0);
            write_sprite_word(logo_record + object_field::x_speed, 0xFE80);
            set_byte(flow_countdown_low, 2);
            set_byte(flow_countdown, 8);
        }
        return false;
    case 2:
        if (!count_down(flow_countdown))
            return false;
        // Clearing the whole 0x80-byte record also makes its status 0, so step_scene_sprites
        // passes over it from now on.
        for (uint32_t a = logo_record; a < logo_record + 0x80; a += 4)
            write_sprite_long(a, 0);
        return true;
    default:
        return false;
    }
}

// A list is a count word followed by 14-byte entries: the control byte, a byte that is not read,
// then six words. Entry k goes to the record k × 0x80 after the first, and a count of 0 writes
// nothing. Record fields outside the entry keep their values.
void lay_out_sprite_list(uint32_t record, uint32_t list)
{
    uint16_t count = m68k_read_word(list);
    uint32_t entry = list + 2;
    // A count past the end of sprite RAM stops at its last record.
    for (uint32_t k = 0; k < count && record < sprite_ram_end; ++k, entry += 14, record += 0x80) {
        write_sprite_byte(record + object_field::sprite_control, program_byte(entry));
        write_sprite_word(record + object_field::sprite_code, m68k_read_word(entry + 2));
        write_sprite_word(record + object_field::sprite_attributes, m68k_read_word(entry + 4));
        write_sprite_word(record + object_field::sprite_y, m68k_read_word(entry + 6));
        write_sprite_word(record + object_field::sprite_x, m68k_read_word(entry + 8));
        // The entry holds the y zoom before the x zoom, just as it holds y before x.
        write_sprite_word(record + object_field::zoom_y, m68k_read_word(entry + 10));
        write_sprite_word(record + object_field::zoom_x, m68k_read_word(entry + 12));
    }
}

void lay_out_sprite_list_at_start(uint32_t list) { lay_out_sprite_list(sprite_ram_first, list); }

// Moves each scene record whose status is not 0: scroll, motion, script, then scale, so the scale
// is applied to the record as the script step left it.
void step_scene_sprites()
{
    for (uint32_t record = sprite_ram_first; record < scene_records_end; record += 0x80) {
        if (read_sprite_byte(record + object_field::status) == 0)
            continue;
        follow_scroll(record);
        move_scene_sprite(record);
        uint8_t delay = read_sprite_byte(record + object_field::stream_countdown);
        // The lowered delay is stored before the script step runs, so a new delay set by that step
        // is not overwritten. The script runs when the value read was 1; a delay found at 0 wraps
        // to 255 and lasts 256 calls.
        write_sprite_byte(record + object_field::stream_countdown, uint8_t(delay - 1));
        if (delay == 1)
            step_scene_sprite_script(record, read_sprite_long(record + object_field::stream_address));
        apply_scene_sprite_scale(record);
    }
}
