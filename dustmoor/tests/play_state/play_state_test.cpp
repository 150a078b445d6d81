// The game mode's phases driven frame by frame through run_play_state: the
// start, the stage title screen, the stage set-up, the stage end, all players
// out, and the test switch in the middle of a game.
#include <vector>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/play_state/stand_ins.h"

namespace {

using words = std::vector<uint16_t>;
using sound_codes = std::vector<uint8_t>;

struct phase_test : play_state_test {
    // Runs frames until the phase step changes or `limit` frames have run;
    // returns the frames run.
    int run_until_step_changes(int limit)
    {
        // Compares the step alone and counts the frame in which it changes. A phase change that
        // leaves the step at the same value goes unnoticed. If nothing changes the result is limit
        // + 1, which cannot be mistaken for a change in the last frame.
        uint8_t step = byte(game_phase_step);
        for (int n = 1; n <= limit; ++n) {
            run_play_state();
            if (byte(game_phase_step) != step)
                return n;
        }
        return limit + 1;
    }
};

TEST_F(phase_test, a_game_starts_in_phase_0_and_chooses_the_riders_in_phase_1)
{
    start(true);
    set(pending_jobs, 1);
    set(stage_number, 6);
    set(picture_script_record, 0x77);
    run_play_state();
    EXPECT_EQ(byte(game_phase_step), 0) << "step 0 waits for the jobs";
    EXPECT_EQ(byte(stage_number), 6);
    EXPECT_EQ(jobs(), words{});

    set(pending_jobs, 0);
    // With the jobs done, step 0 clears the game record and the scene memory, queues job 0x0007
    // and raises pending_jobs. Step 1 waits on that byte, so the test has to lower it by hand to
    // go on.
    run_play_state();
    EXPECT_EQ(byte(game_phase_step), 1);
    EXPECT_EQ(byte(stage_number), 0) << "the game record";
    EXPECT_EQ(byte(picture_script_record), 0) << "the scene memory";
    EXPECT_EQ(jobs(), words{0x0007});
    EXPECT_EQ(byte(pending_jobs), 1);

    // Register 9 and the flow bytes get values that the screen reset must replace, so the checks
    // can tell a frame that waits from the frame that does the reset.
    board.priority_registers[9] = 0x3F;
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        set(a, 0x5A);
    run_play_state();
    EXPECT_EQ(byte(game_phase), 0) << "step 1 waits for the layers";
    EXPECT_EQ(priority(0x5C0712), 0x3F);

    set(pending_jobs, 0);
    run_play_state();
    EXPECT_EQ(byte(game_phase), 1);
    EXPECT_EQ(priority(0x5C0712), 0x04) << "the screen reset";
    EXPECT_EQ(priority(0x5C0714), 0x25);
    EXPECT_EQ(priority(0x5C070A), 0x26);
    for (uint32_t a = phase_countdown; a < job_queue_write; ++a)
        EXPECT_EQ(byte(a), 0) << std::hex << a;

    // Phase 1 takes a single frame and gives each player the rider of the same number.
    run_play_state();
    EXPECT_EQ(byte(game_phase), 2);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(byte(rider_of_player + n), n);
    // Five frames have run so far: two in step 0, two in step 1 and one in phase 1.
    EXPECT_EQ(calls_of("join_during_game"), 5) << "every frame of phases 0 and 1";
    EXPECT_EQ(byte(game_mode), 2);
}

// Brings the title screen to its sub-step 4 (the count of 272 set).
void reach_title_count(phase_test& t, uint8_t stage)
{
    // Walks the screen through each wait instead of setting the sub-step, so the jobs and timers
    // are in their real state at the end. The ASSERTs leave this helper alone; the calling test
    // goes on after a failure.
    t.set(game_phase, 2);
    t.set(stage_number, stage);
    run_play_state();
    ASSERT_EQ(t.byte(game_phase_step), 1);
    run_play_state(); // layers and scene memory
    t.set(pending_jobs, 0);
    run_play_state(); // screen reset
    ASSERT_EQ(t.byte(flow_substep), 2);
    // One palette step is made in each of these four frames, and the fourth moves the sub-step on
    // to 3.
    for (int n = 0; n < 4; ++n)
        run_play_state();
    ASSERT_EQ(t.byte(flow_substep), 3);
    run_play_state();
    ASSERT_EQ(t.byte(flow_substep), 3) << "waits for the picture";
    // The queued picture job does not run in this test, so the flag that it would lower at its end
    // is lowered here.
    t.set(screen_flag_1060ac, 0);
    run_play_state();
    ASSERT_EQ(t.byte(flow_substep), 4);
}

TEST_F(phase_test, the_stage_title_screen_sets_up_its_picture_and_fade)
{
    start(true);
    set(game_phase, 2);
    set(stage_number, test_stage_with_sprites);
    run_play_state();
    EXPECT_EQ(stand_ins.sounds, sound_codes{0x8E});
    EXPECT_EQ(byte(game_phase_step), 1);
    run_play_state();
    EXPECT_EQ(jobs(), words{0x0007});
    EXPECT_EQ(byte(pending_jobs), 1);
    run_play_state();
    EXPECT_EQ(byte(flow_substep), 1) << "waits for the layers";
    set(pending_jobs, 0);
    set(palette_step_counter, 9);
    run_play_state();
    EXPECT_EQ(byte(palette_step_counter), 0) << "the palette step counter starts again";
    forget_calls();
    // The palette loader returns true for its first three steps, so the picture job must not be
    // queued yet. It follows in the frame of the fourth step.
    for (int n = 0; n < 3; ++n)
        run_play_state();
    EXPECT_EQ(jobs(), words{}) << "the picture waits for the palettes' last step";
    run_play_state();
    EXPECT_EQ(calls_of("step_stage_palettes_00d3c2"), 4);
    EXPECT_EQ(jobs(), words{0x1404}) << "title pictures stop at 4";
    EXPECT_EQ(byte(screen_flag_1060ac), 1);
    EXPECT_EQ(calls_of("number_sprite_slots"), 1);
    EXPECT_EQ(calls_of("lay_out_sprite_list_at_start"), 1);
    EXPECT_EQ(stand_ins.arguments, std::vector<uint32_t>{test_sprite_list});

    set(screen_flag_1060ac, 0);
    // The arguments are kept in one list for all recorded calls. Emptying it leaves just the fade
    // record, found at 0x10 bytes for each stage.
    stand_ins.arguments.clear();
    run_play_state();
    EXPECT_EQ(read_work_word(sequence_timer), 272);
    EXPECT_EQ(stand_ins.arguments, std::vector<uint32_t>{test_fade_record + 0x10 * test_stage_with_sprites});

    // A fresh start with stage 2, whose area has no sprites. Job 0x1402 carries the stage number
    // in its low byte.
    start(true);
    reach_title_count(*this, 2);
    EXPECT_EQ(jobs(), (words{0x0007, 0x1402}));
    EXPECT_EQ(calls_of("lay_out_sprite_list_at_start"), 0) << "an area byte with bit 7 has no sprites";
}

struct title_case {
    bool in_game;
    bool button;
    int frames; // of the count, up to the end of the screen
};

// The three cases separate the two conditions: without a button the count runs out, in a game a
// button ends it after 65 frames, and in the demo the same button changes nothing.
TEST_F(phase_test, the_title_screen_lasts_272_frames_and_a_later_button_in_a_game_cuts_it_short)
{
    for (title_case c : {title_case{true, false, 272}, title_case{true, true, 65}, title_case{false, true, 272}}) {
        SCOPED_TRACE(testing::Message() << "game " << c.in_game << " button " << c.button);
        start(c.in_game);
        reach_title_count(*this, 1);
        if (c.button) {
            set(raw_inputs + 2, 0x10); // player 3 holds shoot, not held the frame before
            set(raw_inputs_previous + 2, 0x00);
        }
        forget_calls();
        // The limit of 400 lies above the longest case, so a screen that does not end gives 401
        // and fails the comparison.
        EXPECT_EQ(run_until_step_changes(400), c.frames);
        EXPECT_EQ(byte(game_phase_step), 2);
        EXPECT_EQ(stand_ins.sounds, sound_codes{0xFD});
        // The first 16 frames make no fade step. The full screen therefore makes 272 - 16 = 256
        // steps, and the one cut short makes 65 - 16 = 49.
        EXPECT_EQ(calls_of("step_palette_fade"), c.frames - 16) << "the fade steps from 256 down";
        // The sub-step and the timer must be back at 0, because later phases use them again.
        EXPECT_EQ(byte(flow_substep), 0);
        EXPECT_EQ(read_work_word(sequence_timer), 0);
    }
}

TEST_F(phase_test, the_title_screen_ends_into_the_stage_set_up)
{
    start(true);
    set(game_phase, 2);
    set(game_phase_step, 2);
    set(flow_substep, 3);
    set(stage_part_bits, 0x0F);
    set(current_tune_code, 0x83);
    // Ten bytes are marked, one more on each side than the eight counters, so a clearing loop that
    // is off by one shows.
    for (uint32_t a = spawn_group_counters - 1; a < spawn_group_counters + 9; ++a)
        set(a, 0xEE);
    run_play_state();
    EXPECT_EQ(byte(game_phase), 3);
    EXPECT_EQ(byte(game_phase_step), 0);
    EXPECT_EQ(byte(flow_substep), 0);
    EXPECT_EQ(byte(stage_part_bits), 0);
    EXPECT_EQ(byte(current_tune_code), 0);
    for (uint32_t a = spawn_group_counters; a < spawn_group_counters + 8; ++a)
        EXPECT_EQ(byte(a), 0) << std::hex << a;
    EXPECT_EQ(byte(spawn_group_counters - 1), 0xEE);
    EXPECT_EQ(byte(spawn_group_counters + 8), 0xEE);
}

// What a game and the demo do differently in the stage set-up. The sounds are in the order played:
// the game adds the stage's tune after 0x00, and the demo plays none.
struct setup_case {
    bool in_game;
    uint16_t text_job;
    uint8_t countdown;
    uint16_t demo_timer;
    sound_codes sounds;
};

TEST_F(phase_test, the_stage_set_up_steps_to_play)
{
    const uint32_t stage = 3;
    for (const setup_case& c : {setup_case{true, 0x0F43, 96, 0, {0x00, test_tune(stage)}},
                                setup_case{false, 0x0F49, 0, 14400, {0x00}}}) {
        SCOPED_TRACE(c.in_game ? "game" : "demo");
        start(c.in_game);
        set(game_phase, 3);
        set(stage_number, uint8_t(stage));
        set(pending_jobs, 1);
        set(players_to_start, 0x05);
        set(players_starting, 0x02);
        for (uint32_t a : {0x104308u, 0x104317u, 0x104318u, 0x10432Bu})
            set(a, 1);
        // Both input records are filled, because buttons held during the title must not reach the
        // new stage; the set-up has to zero the latched and the previous inputs.
        for (uint32_t a = latched_inputs; a < previous_inputs + 4; ++a)
            set(a, 0x3F);
        // Old values from the stage before: the counter has to go to 0, while stall_last_scroll
        // has to take over the present odometer_a, 0x0456.
        write_work_word(stall_counter, 0x1234);
        write_work_word(odometer_a, 0x0456);

        run_play_state();
        EXPECT_EQ(byte(game_phase_step), 0) << "waits for the jobs";
        EXPECT_EQ(byte(players_starting), 0x07) << "starts are collected every frame";
        EXPECT_EQ(byte(players_to_start), 0);
        set(pending_jobs, 0);
        run_play_state();
        EXPECT_EQ(byte(game_phase_step), 1);
        EXPECT_EQ(jobs(), words{0x0007});
        EXPECT_EQ(byte(pending_jobs), 1);
        for (uint32_t a : {0x104308u, 0x104317u, 0x104318u, 0x10432Bu})
            EXPECT_EQ(byte(a), 0) << std::hex << a;
        for (uint32_t a = latched_inputs; a < previous_inputs + 4; ++a)
            EXPECT_EQ(byte(a), 0) << std::hex << a;

        run_play_state();
        EXPECT_EQ(byte(game_phase_step), 1) << "waits for the layers";
        set(pending_jobs, 0);
        set(palette_step_counter, 2);
        run_play_state();
        EXPECT_EQ(byte(game_phase_step), 2);
        EXPECT_EQ(stand_ins.arguments, std::vector<uint32_t>{0x00D1BC});
        EXPECT_EQ(byte(palette_step_counter), 0);
        EXPECT_EQ(run_until_step_changes(10), 4) << "four palette steps";
        EXPECT_EQ(byte(game_phase_step), 3);

        // Makes the redraw last three frames, which the set-up has to sit out in step 4.
        stand_ins.redraw_frames = 3;
        stand_ins.arguments.clear();
        run_play_state();
        EXPECT_EQ(byte(game_phase_step), 4);
        EXPECT_EQ(stand_ins.arguments, std::vector<uint32_t>{0x010DA4});
        EXPECT_EQ(calls_of("start_stage_colour_animations"), 1);
        EXPECT_EQ(calls_of("init_stage_scroll"), 1);
        EXPECT_EQ(read_work_word(stall_counter), 0) << "the wave runner's stall counter";
        EXPECT_EQ(read_work_word(stall_last_scroll), 0x0456);
        EXPECT_EQ(read_work_long(wave_list_a), test_wave_long(stage, 0));
        EXPECT_EQ(read_work_long(wave_list_b), test_wave_long(stage, 1));
        EXPECT_EQ(byte(wave_shift_a), test_wave_byte(stage, 0));
        EXPECT_EQ(byte(wave_shift_b), test_wave_byte(stage, 1));
        EXPECT_EQ(byte(current_tune_code), c.in_game ? test_tune(stage) : 0);

        // Step 4 repeats until the redraw is done. The third frame changes the step and queues
        // nothing yet; the three jobs all come with the last frame.
        EXPECT_EQ(run_until_step_changes(10), 3) << "the redraw's busy frames";
        EXPECT_EQ(byte(game_phase_step), 5);
        EXPECT_EQ(jobs(), words{});

        run_play_state();
        EXPECT_EQ(byte(game_phase), 4);
        EXPECT_EQ(byte(game_phase_step), 0);
        EXPECT_EQ(jobs(), (words{0x0600, 0x0601, c.text_job}));
        EXPECT_EQ(byte(phase_countdown), c.countdown);
        EXPECT_EQ(read_work_word(demo_timer), c.demo_timer);
        EXPECT_EQ(calls_of("draw_player_panels"), 1);
        EXPECT_EQ(stand_ins.sounds, c.sounds);
        // Two frames in step 0, two in step 1, four in step 2, one in step 3, three in step 4 and
        // one in step 5 make 13.
        EXPECT_EQ(calls_of("join_during_game"), 13) << "the join check in each of the 13 frames";
    }
}

// The last four members are the values expected after the stage end: the phase it leads to, the
// stage number, and the mask of players to start in the next stage.
struct stage_end_case {
    bool in_game;
    uint8_t stage;
    uint8_t phase;
    uint8_t stage_after;
    uint8_t players_to_start;
};

TEST_F(phase_test, a_stage_end_leads_to_the_next_stage_or_after_stage_7_to_the_ending)
{
    // Joined players 0x0B are asked to start again when stage 2 leads to stage 3. After stage 7
    // the number still goes up to 8, but the phase is 8 and nobody is started.
    for (stage_end_case c : {stage_end_case{true, 2, 2, 3, 0x0B}, stage_end_case{true, 7, 8, 8, 0},
                             stage_end_case{false, 2, 8, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << "game " << c.in_game << " stage " << int(c.stage));
        start(c.in_game);
        set(game_phase, 5);
        set(stage_number, c.stage);
        set(joined_players, 0x0B);
        set(players_out_104307, 1);
        set(port_1c0200_shadow, 0x01);
        set(flow_countdown_low, 9);
        run_play_state();
        EXPECT_EQ(calls_of("draw_player_panels"), 1);
        EXPECT_EQ(stand_ins.sounds, sound_codes{0x00});
        // The demo has already left for phase 8 in its first frame, so the steps in this block are
        // run for a game alone.
        if (c.in_game) {
            EXPECT_EQ(byte(game_phase), 5);
            EXPECT_EQ(byte(game_phase_step), 1);
            run_play_state();
            EXPECT_EQ(calls_of("run_stage_end_step"), 1);
            set(game_phase_step, 2); // the end sequence is done
            set(sequence_step, 4);
            run_play_state();
            // Bit 4 is added and the bit set before is kept: 0x01 becomes 0x11.
            EXPECT_EQ(byte(port_1c0200_shadow), 0x11);
            EXPECT_EQ(priority(0x5C070C), 0x32);
            EXPECT_EQ(stand_ins.sounds, (sound_codes{0x00, 0x00}));
        }
        EXPECT_EQ(byte(game_phase), c.phase);
        EXPECT_EQ(byte(game_phase_step), 0);
        EXPECT_EQ(byte(stage_number), c.stage_after);
        EXPECT_EQ(byte(players_to_start), c.players_to_start);
        // The byte is cleared on the way to another stage and stays set on the way to phase 8.
        EXPECT_EQ(byte(players_out_104307), c.phase == 2 ? 0 : 1);
        EXPECT_EQ(byte(sequence_step), 0);
        EXPECT_EQ(byte(flow_countdown_low), 0);
        // Both run once a frame, so equal counts hold for the one frame of the demo as well as for
        // the three of a game.
        EXPECT_EQ(calls_of("step_colour_animations"), calls_of("join_during_game"));
    }
}

TEST_F(phase_test, the_demo_skips_the_stage_end_sequence_at_its_step_2)
{
    start(false);
    set(game_phase, 5);
    set(game_phase_step, 2);
    set(stage_number, 1);
    run_play_state();
    EXPECT_EQ(byte(game_phase), 8);
    EXPECT_EQ(byte(stage_number), 1) << "the demo does not count stages";
}

TEST_F(phase_test, all_players_out_goes_to_the_continue_screen_or_ends_the_demo)
{
    for (bool in_game : {true, false}) {
        SCOPED_TRACE(in_game ? "game" : "demo");
        start(in_game);
        set(game_phase, 6);
        set(game_phase_step, 3);
        set(flash_counter, 12);
        set(lost_life_players, 0x06);
        set(sequence_step, 5);
        // Registers 9 and 10 start at their flash values, and a counter of 12 is one at which a
        // play frame would flash. The phase must end the flash and write the normal bases 0x04 and
        // 0x25.
        board.priority_registers[9] = 0x0C;
        board.priority_registers[10] = 0x36;
        run_play_state();
        EXPECT_EQ(byte(game_phase), in_game ? 7 : 8);
        EXPECT_EQ(byte(game_phase_step), 0);
        EXPECT_EQ(byte(flash_counter), 0) << "no flash";
        EXPECT_EQ(priority(0x5C0712), 0x04);
        EXPECT_EQ(priority(0x5C0714), 0x25);
        EXPECT_EQ(byte(players_out_104307), 1);
        EXPECT_EQ(stand_ins.sounds, sound_codes{0x00});
        EXPECT_EQ(byte(continue_screen_active), in_game ? 1 : 0);
        // The continue screen still gets lost_life_players and sequence_step as they were; the
        // demo's end clears both.
        EXPECT_EQ(byte(lost_life_players), in_game ? 0x06 : 0);
        EXPECT_EQ(byte(sequence_step), in_game ? 5 : 0);
        EXPECT_EQ(calls_of("draw_player_panels"), 1);
        EXPECT_EQ(calls_of("join_during_game"), 1);
    }
}

TEST_F(phase_test, phases_7_and_8_run_the_continue_and_the_ending)
{
    start(true);
    set(game_phase, 7);
    run_play_state();
    set(game_phase, 8);
    run_play_state();
    // The whole call list is compared, so these phases must run one routine each, with no join
    // check or colour animation beside it.
    EXPECT_EQ(stand_ins.calls, (std::vector<std::string>{"run_continue_and_game_over", "run_ending_state"}));
}

TEST_F(phase_test, the_test_switch_in_the_middle_of_a_game_clears_the_flow_bytes)
{
    start(true);
    set(game_phase, 4);
    set(phase_countdown, 50);
    for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
        set(a, uint8_t(a));
    run_play_state();
    EXPECT_EQ(byte(game_mode), 2);
    EXPECT_EQ(byte(phase_countdown), 49) << "a play frame ran";

    set(status_inputs, 0x80);
    // The switch is looked at after the frame's work, so a second play frame runs before the mode
    // becomes 3. The clearing then begins at game_mode_step_word and stops short of
    // job_queue_write.
    run_play_state();
    EXPECT_EQ(byte(game_mode), 3);
    for (uint32_t a = game_mode_step_word; a < job_queue_write; ++a)
        EXPECT_EQ(byte(a), 0) << std::hex << a;
    EXPECT_EQ(calls_of("run_object_loop"), 2) << "the switch acts at the end of the frame";
}

} // namespace
