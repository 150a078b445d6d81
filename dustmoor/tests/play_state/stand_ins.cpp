/*
 * Replaces other subsystems' routines at link time with recorders, and prepares the program data
 * and board state that tests built on play_state_test run against. Each replaced routine appends
 * its name to one global record, some adding an argument or a sound code, and a few also write a
 * work RAM byte. SetUp fills the program image; start then loads it, brings up the board and
 * empties the record. After the code under test has run, calls_of counts names in the record and
 * jobs drains the queued words.
 */
#include "dustmoor/tests/play_state/stand_ins.h"
#include "dustmoor/memory/work_ram.h"

#include <algorithm>

#include "dustmoor/flow/main_loop.h"
#include "runtime/src/game_program/program_tables.h"

// Global, so entries outlive a single test until forget_calls runs.
stand_in_record stand_ins;

int calls_of(const std::string& name) { return int(std::count(stand_ins.calls.begin(), stand_ins.calls.end(), name)); }

// Leaves redraw_frames alone, because that is an input a test sets and not a recording; start
// resets it separately.
void forget_calls()
{
    stand_ins.calls.clear();
    stand_ins.sounds.clear();
    stand_ins.arguments.clear();
}

namespace {

void note(const char* name) { stand_ins.calls.emplace_back(name); }

// The stage palette steps as the real ones count: true while the step counter,
// after the step, is below 4.
bool palette_step(const char* name)
{
    note(name);
    uint8_t count = uint8_t(read_work_byte(palette_step_counter) + 1);
    write_work_byte(palette_step_counter, count);
    return count < 4;
}

} // namespace

extern "C" {

void __wrap__Z21compute_scroll_deltasv() { note("compute_scroll_deltas"); }
uint8_t __wrap__Z22update_difficulty_rankv()
{
    note("update_difficulty_rank");
    return 0;
}
uint8_t __wrap__Z20difficulty_rank_hookv()
{
    note("difficulty_rank_hook");
    return 0;
}
void __wrap__Z15run_object_loopv() { note("run_object_loop"); }
void __wrap__Z15run_projectilesv() { note("run_projectiles"); }
void __wrap__Z11run_playersv() { note("run_players"); }
void __wrap__Z23run_players_after_stagev() { note("run_players_after_stage"); }
void __wrap__Z28trigger_sprite_priority_sortv() { note("trigger_sprite_priority_sort"); }
void __wrap__Z18run_collision_passv() { note("run_collision_pass"); }
void __wrap__Z19collision_pass_hookv() { note("collision_pass_hook"); }
void __wrap__Z19update_scroll_framev() { note("update_scroll_frame"); }
void __wrap__Z18draw_player_panelsv() { note("draw_player_panels"); }
void __wrap__Z22step_colour_animationsv() { note("step_colour_animations"); }
void __real__Z19latch_player_inputsv();
void __wrap__Z19latch_player_inputsv()
{
    note("latch_player_inputs");
    __real__Z19latch_player_inputsv();
}
void __wrap__Z19count_bounty_sharesv() { note("count_bounty_shares"); }
void __wrap__Z16run_tally_screenv() { note("run_tally_screen"); }
void __wrap__Z17pay_bounty_rewardv() { note("pay_bounty_reward"); }
void __wrap__Z17check_extra_livesv() { note("check_extra_lives"); }
void __wrap__Z11check_livesv() { note("check_lives"); }
void __wrap__Z16join_during_gamev() { note("join_during_game"); }
void __wrap__Z26run_continue_and_game_overv() { note("run_continue_and_game_over"); }
void __wrap__Z16run_ending_statev() { note("run_ending_state"); }
void __wrap__Z18run_stage_end_stepv() { note("run_stage_end_step"); }
bool __wrap__Z26step_stage_palettes_00d3c2v() { return palette_step("step_stage_palettes_00d3c2"); }
bool __wrap__Z26step_stage_palettes_00d18av() { return palette_step("step_stage_palettes_00d18a"); }
void __wrap__Z13load_palettesj(uint32_t record)
{
    note("load_palettes");
    stand_ins.arguments.push_back(record);
}
void __wrap__Z18start_palette_fadej(uint32_t record)
{
    note("start_palette_fade");
    stand_ins.arguments.push_back(record);
}
bool __wrap__Z17step_palette_fadev()
{
    note("step_palette_fade");
    return false;
}
void __wrap__Z23start_colour_animationsj(uint32_t list)
{
    note("start_colour_animations");
    stand_ins.arguments.push_back(list);
}
void __wrap__Z29start_stage_colour_animationsv() { note("start_stage_colour_animations"); }
void __wrap__Z17init_stage_scrollv() { note("init_stage_scroll"); }
// The redraw keeps its busy byte set for redraw_frames frames.
void __wrap__Z16start_map_redrawv()
{
    note("start_map_redraw");
    // The test keeps the unsigned count from wrapping below 0. Starting at 3, successive calls
    // write 1, 1 and 0 to the busy byte.
    if (stand_ins.redraw_frames > 0)
        --stand_ins.redraw_frames;
    write_work_byte(redraw_pending_106043, stand_ins.redraw_frames > 0 ? 1 : 0);
}
void __wrap__Z19number_sprite_slotsv() { note("number_sprite_slots"); }
void __wrap__Z28lay_out_sprite_list_at_startj(uint32_t list)
{
    note("lay_out_sprite_list_at_start");
    stand_ins.arguments.push_back(list);
}
void __wrap__Z16queue_sound_codeh(uint8_t code)
{
    note("queue_sound_code");
    stand_ins.sounds.push_back(code);
}

} // extern "C"

void play_state_test::SetUp()
{
    // The play screen's job list, the stage tunes, the area bytes with their
    // sprite lists, the title fades and the wave runner's stage data.
    put_bytes(program, 0x004FFE, {0x06, 0x00, 0x06, 0x01, 0xFF, 0xFF});
    // Stage 5, for example, gets tune 0x86 at 0x005039 and area byte 2, while the other stages get
    // 0x80.
    for (uint32_t s = 0; s < 8; ++s) {
        put_bytes(program, 0x00502F + 2 * s, {test_tune(s)});
        put_bytes(program, 0x004CF4 + s, {uint8_t(s == test_stage_with_sprites ? 2 : 0x80)});
        put_long(program, 0x00D8E2 + 4 * s, test_fade_record + 0x10 * s);
        put_long(program, 0x016D9C + 8 * s, test_wave_long(s, 0));
        put_long(program, 0x016DA0 + 8 * s, test_wave_long(s, 1));
        put_bytes(program, 0x016DDC + 2 * s, {test_wave_byte(s, 0), test_wave_byte(s, 1)});
    }
    // Entry 2, at 0x004D04, matches the area byte 2 given to stage 5.
    for (uint32_t k = 0; k < 4; ++k)
        put_long(program, 0x004CFC + 4 * k, k == 2 ? test_sprite_list : 0x0BFF00);
}

void play_state_test::start(bool in_game)
{
    // A failed ASSERT returns from start only; the calling test body carries on unless it checks
    // for a fatal failure.
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    // Equal pointers are what jobs reads as an empty queue.
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(job_queue_read, job_queue_start);
    write_work_byte(game_mode, 2);
    write_work_byte(game_in_progress, in_game ? 1 : 0);
    stand_ins.redraw_frames = 0;
    forget_calls();
}

std::vector<uint16_t> play_state_test::jobs()
{
    std::vector<uint16_t> words;
    uint32_t slot = read_work_long(job_queue_read);
    uint32_t end = read_work_long(job_queue_write);
    // The queue is a ring: after the slot at job_queue_last the walk goes back to job_queue_start,
    // so a run of words across the end comes out in order.
    while (slot != end) {
        words.push_back(read_work_word(slot));
        slot = slot + 2 > job_queue_last ? job_queue_start : slot + 2;
    }
    // Moving the read pointer up to the write pointer consumes the words, so the next call returns
    // only later ones.
    write_work_long(job_queue_read, end);
    return words;
}
