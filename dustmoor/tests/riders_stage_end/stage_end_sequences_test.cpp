// The stage-end rider sequences frame by frame: which riders get which
// starting state, when each sequence ends, the stage-3 timeline of sounds and
// object scripts, its skip by a new button press and the lack of a special
// object.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/sequences/stage_end_sequences.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/call_log.h"
#include "tests/support/rider_data.h"
#include "tests/support/rider_data_sequences.h"

extern "C" {
void __wrap__Z16queue_sound_codeh(uint8_t code) { log_call("queue_sound_code", 0, code); }
object_script_result __wrap__Z19start_object_scriptjj(uint32_t record, uint32_t script)
{
    log_call("start_object_script", record, script);
    return {0, 0, 0};
}
}

namespace {

// One logged call and the frame of the sequence (1 = the frame of step 0) it came in.
struct timed_call {
    int frame;
    std::string name;
    uint32_t argument;
    bool operator==(const timed_call&) const = default;
};
void PrintTo(const timed_call& call, std::ostream* out)
{
    *out << "frame " << call.frame << " " << call.name << "(" << call.argument << ")";
}

struct stage_end_sequence_test : ::testing::Test {
    synthetic_program program = rider_program_data();
    int frame = 0;
    std::vector<timed_call> calls;

    // The board started with the given players in play under control, the
    // sequence's step at 0, the flag as the scene's lead-in leaves it and the
    // special object named.
    void start(std::initializer_list<uint32_t> players, uint8_t flag_value = 1, uint32_t object = special_object)
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        for (uint32_t n = 0; n < 4; ++n)
            clear_player_block(n);
        for (uint32_t n : players)
            put_player_in_play(n, 3, 0);
        write_work_byte(sequence_step, 0);
        write_work_byte(sequence_timer, 0);
        write_work_byte(flow_countdown, 0);
        write_work_byte(scene_signal_106185, 0);
        write_work_byte(sequence_flag_106157, flag_value);
        write_work_long(script_pointer_10615c, object);
        forget_calls();
        call_log.action = [this](const std::string& name, uint32_t, uint32_t argument) {
            calls.push_back({frame, name, argument});
        };
    }
    void TearDown() override { forget_calls(); }

    void stage_6_frame()
    {
        ++frame;
        run_rider_sequence_stage_6();
    }
    // A frame of the stage-3 sequence; `press` gives player n's button a new
    // press in this frame (its input byte changes from 0 to shoot).
    void stage_3_frame(int press = -1)
    {
        ++frame;
        for (uint32_t n = 0; n < 4; ++n) {
            write_work_byte(raw_inputs_previous + n, 0);
            write_work_byte(raw_inputs + n, int(n) == press ? 0x10 : 0x00);
        }
        run_rider_sequence_stage_3();
    }
    // Runs stage-3 frames until the flag is 0 (at most `limit`); the frame it ended in.
    int stage_3_until_over(int limit = 400)
    {
        while (frame < limit) {
            stage_3_frame();
            if (read_work_byte(sequence_flag_106157) == 0)
                return frame;
        }
        return -1;
    }
    uint8_t routine(uint32_t n) { return read_sprite_byte(player_head(n) + 0x31); }
    uint8_t state(uint32_t n) { return read_sprite_byte(player_head(n) + 0x35); }
    void set_state(uint32_t n, uint8_t value) { write_sprite_byte(player_head(n) + 0x35, value); }
};

TEST_F(stage_end_sequence_test, stage_6_gives_the_picked_rider_state_60_and_ends_once_all_are_in_state_40)
{
    start({0, 2});
    write_sprite_byte(player_head(0) + 0x80 + 0x41, 1); // player 1 is the picked rider
    stage_6_frame();
    EXPECT_EQ(routine(0), 5);
    EXPECT_EQ(state(0), 60);
    EXPECT_EQ(routine(2), 5);
    EXPECT_EQ(state(2), 63);
    for (uint32_t n : {1u, 3u}) { // blocks out of play are left alone
        EXPECT_EQ(routine(n), 0);
        EXPECT_EQ(state(n), 0);
    }
    EXPECT_EQ(calls, (std::vector<timed_call>{{1, "queue_sound_code", 149}}));
    EXPECT_EQ(read_work_byte(sequence_step), 1);

    stage_6_frame();
    set_state(0, 40); // player 1 at the edge; player 3 still holds the sequence
    stage_6_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
    set_state(2, 40);
    stage_6_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(stage_end_sequence_test, stage_6_with_nobody_in_play_ends_in_the_next_frame)
{
    start({});
    stage_6_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
    stage_6_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
    EXPECT_EQ(calls, (std::vector<timed_call>{{1, "queue_sound_code", 149}}));
}

TEST_F(stage_end_sequence_test, stage_6_is_no_longer_held_by_a_rider_who_leaves_play)
{
    start({1, 3});
    stage_6_frame();
    set_state(1, 40);
    stage_6_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
    write_sprite_byte(player_head(3) + 0x02, 0); // player 4's block is freed short of the edge
    stage_6_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
}

TEST_F(stage_end_sequence_test, stage_3_runs_its_timeline_and_ends_112_frames_after_the_signal)
{
    start({0, 1, 2, 3}, 0);
    stage_3_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(routine(n), 5);
        EXPECT_EQ(state(n), 91);
    }
    while (frame < 99)
        stage_3_frame();
    EXPECT_EQ(read_work_byte(sequence_step), 3); // waiting for the objects' signal
    write_work_byte(scene_signal_106185, 1);
    stage_3_frame();
    EXPECT_EQ(read_work_word(sequence_timer), 0x7004); // timer 112 and step 4
    EXPECT_EQ(stage_3_until_over(), 100 + 112);
    const std::vector<timed_call> expected = {
        {1, "start_object_script", 0x05B356}, {1, "queue_sound_code", 139},
        {2, "start_object_script", 0x05B34E}, {21, "start_object_script", 0x05B35E},
        {34, "start_object_script", 0x05B34E}, {66, "start_object_script", 0x05B34E},
        {86, "queue_sound_code", 104},         {100, "queue_sound_code", 254},
    };
    EXPECT_EQ(calls, expected);
    for (const logged_call& call : calls_named("start_object_script"))
        EXPECT_EQ(call.record, special_object);
}

TEST_F(stage_end_sequence_test, stage_3_skip_by_a_new_press_in_step_1)
{
    start({0});
    stage_3_frame();
    write_work_byte(sequence_flag_106157, 2); // an object routine allows the skip
    stage_3_frame();
    stage_3_frame(3); // player 4's button, frame 3 of step 1
    EXPECT_EQ(read_work_byte(sequence_step), 4);
    EXPECT_EQ(read_work_byte(sequence_timer), 112);
    stage_3_frame(); // the frame after the press counts the first of the 112
    EXPECT_EQ(read_work_byte(sequence_timer), 111);
    EXPECT_EQ(stage_3_until_over(), 3 + 112);
    // The press frame ran nothing of step 1: no delayed script at frame 21 was
    // reached either, the step being 4 from then on.
    const std::vector<timed_call> expected = {
        {1, "start_object_script", 0x05B356}, {1, "queue_sound_code", 139},
        {2, "start_object_script", 0x05B34E}, {3, "queue_sound_code", 254},
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(stage_end_sequence_test, stage_3_a_press_in_step_4_holds_the_countdown_for_that_frame)
{
    start({0});
    stage_3_frame();
    write_work_byte(sequence_flag_106157, 2);
    stage_3_frame(0); // skip at frame 2: timer 112, step 4
    stage_3_frame();
    stage_3_frame(1); // a second press in step 4: no sound, no count
    EXPECT_EQ(read_work_byte(sequence_timer), 111);
    EXPECT_EQ(stage_3_until_over(), 2 + 112 + 1);
    EXPECT_EQ(calls_named("queue_sound_code").size(), 2u); // 139, then the one 254
}

TEST_F(stage_end_sequence_test, stage_3_with_flag_1_ignores_presses)
{
    start({0});
    stage_3_frame();
    stage_3_frame(0);
    stage_3_frame(2);
    EXPECT_EQ(read_work_byte(sequence_step), 1);
    EXPECT_EQ(calls.back(), (timed_call{2, "start_object_script", 0x05B34E}));
    EXPECT_EQ(calls_named("queue_sound_code").size(), 1u);
}

TEST_F(stage_end_sequence_test, stage_3_skip_in_the_frame_of_step_0_goes_straight_to_step_4)
{
    start({0, 1}, 2);
    stage_3_frame(1);
    EXPECT_EQ(read_work_word(sequence_timer), 0x7004);
    for (uint32_t n : {0u, 1u}) { // the riders are not given state 91
        EXPECT_EQ(routine(n), 3);
        EXPECT_EQ(state(n), 0);
    }
    EXPECT_EQ(calls, (std::vector<timed_call>{{1, "queue_sound_code", 254}}));
    EXPECT_EQ(stage_3_until_over(), 1 + 112);
}

TEST_F(stage_end_sequence_test, stage_3_without_a_special_object_ends_at_once)
{
    start({2}, 0, 0);
    write_work_byte(flow_countdown, 7);
    stage_3_frame();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
    EXPECT_EQ(routine(2), 5); // the riders keep the state they were given
    EXPECT_EQ(state(2), 91);
    EXPECT_EQ(read_work_byte(flow_countdown), 7);
    EXPECT_TRUE(calls.empty());
}

TEST_F(stage_end_sequence_test, stage_3_object_gone_before_the_delayed_script_skips_it_and_ends_at_the_next_run_out)
{
    start({0});
    stage_3_frame();
    stage_3_frame();
    write_work_long(script_pointer_10615c, 0); // the special object goes away after frame 2
    EXPECT_EQ(stage_3_until_over(), 34);
    EXPECT_EQ(read_work_byte(flow_countdown), 0); // ran out at frame 21 all the same
    const std::vector<timed_call> expected = {
        {1, "start_object_script", 0x05B356},
        {1, "queue_sound_code", 139},
        {2, "start_object_script", 0x05B34E},
    };
    EXPECT_EQ(calls, expected);
}

} // namespace
