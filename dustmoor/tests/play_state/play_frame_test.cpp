// The play frame: the screen flash, its steps and the checks after them; the
// two object frames' fixed order in both editions; freeing the shot and
// projectile slots.
#include <string>
#include <vector>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/play_frame.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/play_state/stand_ins.h"

namespace {

using names = std::vector<std::string>;
using words = std::vector<uint16_t>;

struct play_frame_test : play_state_test {
    void start_play(uint8_t step)
    {
        start(true);
        set(game_phase, 4);
        set(game_phase_step, step);
    }
    // Marks the two colour bases so that a frame that writes neither shows.
    void mark_colour_bases()
    {
        // 0x3F is none of the values the play frame writes, which are 0x04 or 0x0C and 0x25 or
        // 0x36. Registers 9 and 10 are read back through priority() at 0x5C0712 and 0x5C0714.
        board.priority_registers[9] = 0x3F;
        board.priority_registers[10] = 0x3F;
    }
};

#if DUSTMOOR_ARCADE
// The two editions call different routines at these two places in the frame, while the order
// around them is the same, so the expected lists take the names from here.
const char* const rank = "update_difficulty_rank";
const char* const collisions = "run_collision_pass";
#else
const char* const rank = "difficulty_rank_hook";
const char* const collisions = "collision_pass_hook";
#endif

// Builds the expected call list. The two object frames differ in the players' routine alone, so
// that name is the parameter.
names object_frame_with(const char* players)
{
    return {"compute_scroll_deltas", rank, "run_object_loop", "run_projectiles", players,
            "trigger_sprite_priority_sort", collisions};
}

TEST_F(play_frame_test, the_object_frames_run_in_their_fixed_order)
{
    start_play(0);
    run_object_frame();
    EXPECT_EQ(stand_ins.calls, object_frame_with("run_players"));
    // The recorded calls add up over frames, so the list has to be emptied before the second
    // object frame is compared.
    forget_calls();
    run_object_frame_04ff40();
    EXPECT_EQ(stand_ins.calls, object_frame_with("run_players_after_stage"));
}

TEST_F(play_frame_test, a_flash_of_8_shows_on_two_frames)
{
    start_play(3);
    set(flash_counter, 8);
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        // Marked before each frame, because a frame without a flash must write the normal colour
        // bases itself, not merely leave them as they were.
        mark_colour_bases();
        run_play_frame();
        // The flash shows while the counter is a multiple of 4 but not 0: frame 1 starts at 8 and
        // frame 5 at 4. Frames 9 and 10 start at 0 and show none.
        bool flash = frame == 1 || frame == 5;
        EXPECT_EQ(priority(0x5C0712), flash ? 0x0C : 0x04);
        EXPECT_EQ(priority(0x5C0714), flash ? 0x36 : 0x25);
        EXPECT_EQ(byte(flash_counter), frame < 8 ? 8 - frame : 0);
    }
}

TEST_F(play_frame_test, flash_off_leaves_the_colour_bases_alone)
{
    // A count of 4 would flash if flash_off were clear, 7 would only count down, and 0 is idle.
    // All three must leave both registers and the counter alone.
    for (uint8_t count : {uint8_t(0), uint8_t(4), uint8_t(7)}) {
        SCOPED_TRACE(int(count));
        start_play(3);
        set(flash_off, 1);
        set(flash_counter, count);
        mark_colour_bases();
        run_play_frame();
        EXPECT_EQ(priority(0x5C0712), 0x3F);
        EXPECT_EQ(priority(0x5C0714), 0x3F);
        EXPECT_EQ(byte(flash_counter), count) << "the flash waits too";
    }
}

struct step_case {
    uint8_t step;
    names calls; // between the input latch and the checks
};

TEST_F(play_frame_test, each_step_runs_between_the_latch_and_the_life_and_join_checks)
{
    // Steps 0, 2 and 5 share this opening: the panels and the scroll come before the object frame.
    auto panels_scroll_and = [](const names& object_frame) {
        names calls = {"draw_player_panels", "update_scroll_frame"};
        calls.insert(calls.end(), object_frame.begin(), object_frame.end());
        return calls;
    };
    const names play = panels_scroll_and(object_frame_with("run_players"));
    const names walk_off = panels_scroll_and(object_frame_with("run_players_after_stage"));
    // Steps 2 and 5 run the same calls and differ in what they do with the countdown. Step 6 has
    // none of its own while a job is pending.
    for (const step_case& c : {step_case{0, play}, step_case{1, {"count_bounty_shares"}}, step_case{2, walk_off},
                               step_case{3, {"run_tally_screen"}}, step_case{4, {"pay_bounty_reward"}},
                               step_case{5, walk_off}, step_case{6, {}}}) {
        SCOPED_TRACE(int(c.step));
        // The countdown of 40 set below keeps step 5 from ending within the one frame that is run,
        // and the pending job holds step 6.
        start_play(c.step);
        set(pending_jobs, 1); // step 6 waits
        set(phase_countdown, 40);
        set(players_to_start, 0x04);
        run_play_frame();
        names expected = {"step_colour_animations", "latch_player_inputs"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.insert(expected.end(), {"check_extra_lives", "check_lives", "join_during_game"});
        EXPECT_EQ(stand_ins.calls, expected);
        EXPECT_EQ(byte(players_starting), 0x04) << "the players' starts are collected";
    }
}

TEST_F(play_frame_test, the_stage_start_text_goes_when_the_countdown_ends)
{
    start_play(0);
    set(phase_countdown, 2);
    run_play_frame();
    EXPECT_EQ(byte(phase_countdown), 1);
    EXPECT_EQ(jobs(), words{});
    run_play_frame();
    EXPECT_EQ(byte(phase_countdown), 0);
    EXPECT_EQ(jobs(), words{0x0FC3});
    run_play_frame();
    EXPECT_EQ(byte(phase_countdown), 0) << "a count of 0 stays";
    // jobs() gives what was queued since it was last called, so an empty list means that the third
    // frame did not queue the text job a second time.
    EXPECT_EQ(jobs(), words{});
    EXPECT_EQ(byte(game_phase_step), 0);
}

TEST_F(play_frame_test, step_5_waits_then_clears_the_text_layer_and_step_6_leaves_for_the_stage_end)
{
    start_play(5);
    set(phase_countdown, 3);
    run_play_frame();
    run_play_frame();
    EXPECT_EQ(byte(game_phase_step), 5);
    EXPECT_EQ(jobs(), words{});
    // The third frame takes the count from 1 to 0. In that same frame the step changes, the job is
    // queued and pending_jobs is raised, which is what step 6 then waits on.
    run_play_frame();
    EXPECT_EQ(byte(game_phase_step), 6);
    EXPECT_EQ(byte(phase_countdown), 0);
    EXPECT_EQ(byte(pending_jobs), 1);
    EXPECT_EQ(jobs(), words{0x0001});
    EXPECT_EQ(calls_of("run_players_after_stage"), 3) << "the riders keep moving";

    forget_calls();
    run_play_frame();
    EXPECT_EQ(byte(game_phase), 4) << "step 6 waits for the layer";
    EXPECT_EQ(calls_of("draw_player_panels"), 0);
    EXPECT_EQ(jobs(), words{});
    set(pending_jobs, 0);
    // With no job pending, step 6 draws the panels once, queues its job and moves to phase 5 with
    // the step back at 0.
    run_play_frame();
    EXPECT_EQ(byte(game_phase), 5);
    EXPECT_EQ(byte(game_phase_step), 0);
    EXPECT_EQ(jobs(), words{0x0600});
    EXPECT_EQ(calls_of("draw_player_panels"), 1);

    // A count that is already 0 wraps and leaves at once.
    start_play(5);
    set(phase_countdown, 0);
    // Step 5 lowers the count before testing it, so a 0 becomes 0xFF and the step still ends. In
    // step 0 a count of 0 is left alone, so the two countdowns are not interchangeable.
    run_play_frame();
    EXPECT_EQ(byte(game_phase_step), 6);
    EXPECT_EQ(byte(phase_countdown), 0xFF);
}

TEST_F(play_frame_test, freeing_the_shot_and_projectile_slots_clears_only_their_play_fields)
{
    start_play(1);
    // Fills one record more on each side than the routine may touch, so that a loop that starts
    // too early or ends too late leaves a trace.
    for (uint32_t a = 0x182800; a < 0x184000; ++a)
        write_sprite_byte(a, 0xA5);
    clear_shot_and_projectile_slots();
    // The end is exclusive: 46 records of 0x80 bytes, from 0x182880 up to but not including
    // 0x183F80.
    for (uint32_t r = 0x182880; r < 0x183F80; r += 0x80) {
        SCOPED_TRACE(testing::Message() << std::hex << r);
        for (uint32_t k : {0x00u, 0x01u, 0x02u, 0x03u, 0x06u, 0x07u, 0x60u, 0x61u})
            EXPECT_EQ(read_sprite_byte(r + k), 0) << k;
        for (uint32_t k : {0x04u, 0x05u, 0x08u, 0x20u, 0x50u, 0x62u, 0x7Fu})
            EXPECT_EQ(read_sprite_byte(r + k), 0xA5) << k;
    }
    EXPECT_EQ(read_sprite_byte(0x182800 + 0x02), 0xA5) << "the record below the shots";
    EXPECT_EQ(read_sprite_byte(0x183F80 + 0x02), 0xA5) << "the record after the projectiles";
}

} // namespace
