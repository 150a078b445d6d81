/*
 * Runs the player's action steps on a model of the game's memory and checks what they leave
 * behind. A scenario begins with start(), writes the rider's record, its companion record and an
 * action number, runs a step and compares the resulting bytes and the list of recorded calls. The
 * steps are entered by the action switch, by the action routine, or straight by a code address.
 * Several tests run step after step without a new start(), so the state then carries over, and
 * forget_move_calls() empties the call list in between.
 */
#include <array>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/tests/riders_moves/move_test_support.h"

namespace {

// One record plays several parts in these tests: the operated object linked at rider_aux 0x5C, the
// thrown object linked at rider_aux 0x44, and the zone that the contact code finds.
constexpr uint32_t operated = 0x180400;

// Copies 0x300 bytes from the rider on, which is six records of 0x80 bytes: the rider and the five
// parts behind it. Comparing two copies shows a change in any of them.
std::array<uint8_t, 0x300> block_bytes()
{
    std::array<uint8_t, 0x300> bytes{};
    for (uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = read_sprite_byte(rider + i);
    return bytes;
}

struct actions : move_test {
    void put_action(uint8_t a) { put_record_byte(rider, 0x75, a); }
};

TEST_F(actions, the_switch_leaves_unknown_and_resting_actions_and_waits_on_the_upper_hold)
{
    // Action 18 is where the timed sequence below comes to rest, so it must stay put just like 0
    // and the numbers without a step.
    for (uint8_t a : {uint8_t(0), uint8_t(7), uint8_t(18), uint8_t(19), uint8_t(100), uint8_t(255)}) {
        start();
        put_action(a);
        // Taken after the action byte is written, so the comparison also proves that the action
        // number itself stays.
        const auto before = block_bytes();
        run_player_action(rider);
        EXPECT_EQ(block_bytes(), before) << int(a);
        EXPECT_TRUE(move_stand_ins.calls.empty());
    }
    // These four wait while the byte at 0x17 is not 0. Without that hold, a later test sees action
    // 5 go on to 6 in one call.
    for (uint8_t a : {uint8_t(2), uint8_t(5), uint8_t(6), uint8_t(9)}) {
        start();
        put_action(a);
        put_record_byte(rider, 0x17, 3);
        const auto before = block_bytes();
        run_player_action(rider);
        EXPECT_EQ(block_bytes(), before) << int(a);
    }
}

TEST_F(actions, the_timed_sequence_waits_48_16_then_32_frames_and_signals_its_end)
{
    start();
    put_action(12);
    // Shared by the run_until calls through the reference capture, so the count runs on from one
    // wait to the next until it is set back to 0.
    int frame = 0;
    auto run_until = [&](uint8_t wanted) {
        // The limit of 400 keeps a sequence that never arrives from looping forever; the count
        // returned then fails the expectation.
        while (action() != wanted && frame < 400) {
            ++frame;
            run_player_action(rider);
        }
        return frame;
    };
    EXPECT_EQ(run_until(14), 1 + 48);
    // A running total: 49 calls to reach 14, then 17 more to reach 16, which makes 66.
    EXPECT_EQ(run_until(16), 49 + 1 + 16);
    EXPECT_EQ(move_calls_named("start_player_pose"), (std::vector<move_call>{{"start_player_pose", rider, 53, 0}}));
    put_record_byte(rider, 0x0A, 1);
    // The five held calls must not use up any of the next wait: after the release it still takes
    // the full 33 calls to reach 18.
    for (int i = 0; i < 5; ++i)
        run_player_action(rider);
    EXPECT_EQ(action(), 16) << "held while the body hold byte is not 0";
    put_record_byte(rider, 0x0A, 0);
    frame = 0;
    EXPECT_EQ(run_until(18), 1 + 32);
    EXPECT_EQ(read_work_byte(riders_walk_done), 1);
    run_player_action(rider);
    EXPECT_EQ(action(), 18);
}

TEST_F(actions, rider_kind_3_strikes_pose_118_only_in_stage_4)
{
    for (uint8_t stage : {uint8_t(4), uint8_t(2)}) {
        start();
        write_work_byte(stage_number, stage);
        put_record_byte(rider, 0x20, 3);
        put_action(15);
        // With the timer byte at 1, a single call is enough to end the wait of action 15 and start
        // the pose.
        put_record_byte(rider, 0x34, 1);
        run_player_action(rider);
        EXPECT_EQ(move_calls_named("start_player_pose")[0].first, stage == 4 ? 118u : 53u);
    }
}

TEST_F(actions, a_crouch_ends_or_starts_again_by_the_stick)
{
    // Stick 8 keeps the crouch: the pose starts again, and of 0x0301 only bit 0 is left. Stick 9
    // ends it: bit 0 goes too, the action returns to 0 and the countdown at rider_aux 0x56 is
    // loaded with 120.
    for (uint8_t stick : {uint8_t(8), uint8_t(9)}) {
        start();
        put_status(0x0301);
        put_record_byte(rider, 0x70, stick);
        put_record_byte(rider, 0x2E, 0x81);
        put_action(3);
        run_code_table_target(0x054568, rider);
        SCOPED_TRACE(int(stick));
        EXPECT_EQ(record_byte(rider, 0x2E), 0);
        if (stick == 8) {
            EXPECT_TRUE(was_called("start_player_pose_6_parts"));
            EXPECT_EQ(status_of() & 0x0301, 0x0001);
            EXPECT_FALSE(was_called("reset_player_pose_with_height"));
        } else {
            EXPECT_TRUE(was_called("reset_player_pose_with_height"));
            EXPECT_EQ(status_of() & 0x0301, 0);
            EXPECT_EQ(action(), 0);
            EXPECT_EQ(record_word(rider_aux, 0x56), 120);
        }
    }
}

TEST_F(actions, the_operated_object_turns_with_the_aim_and_fires_on_the_button)
{
    start();
    put_record_long(rider_aux, 0x5C, operated);
    put_record_byte(operated, 0x31, 2);
    put_record_byte(operated, 0x13, 7);
    put_record_byte(rider_aux, 0x7F, 2);
    put_aim(0x40);
    put_record_byte(rider, 0x26, 0x40);
    // The turn goes from 0x40 to the target 0x48 in steps of 4, so the first call gives 0x44 and
    // the second 0x48. On arrival the step byte is cleared. Rider and object are given the same
    // angle as the aim.
    put_record_byte(rider_aux, 0x73, 0x48);
    put_record_byte(rider_aux, 0x75, 4);
    put_status(0x0200);
    put_action(12);
    run_code_table_target(0x0545EC, rider);
    EXPECT_EQ(aim_angle(), 0x44);
    EXPECT_EQ(record_byte(rider, 0x26), 0x44);
    EXPECT_EQ(record_byte(operated, 0x26), 0x44);
    EXPECT_EQ(record_byte(operated, 0x13), 0);
    EXPECT_EQ(record_byte(operated, 0x34), 4);
    EXPECT_EQ(status_of(), 0);
    // The pose is 500 plus the upper four bits of the aim: 0x44 gives 4, hence 504.
    EXPECT_EQ(move_calls_named("reapply_player_pose_default")[0].first, 504u);
    run_code_table_target(0x0545EC, rider);
    EXPECT_EQ(aim_angle(), 0x48);
    EXPECT_EQ(record_byte(rider_aux, 0x75), 0) << "the turn is over";

    // No new start() here: the shot is fired from the state the turn left, and only the call list
    // is emptied so that index 0 below is the firing pose.
    forget_move_calls();
    put_record_byte(rider, 0x70, 0x10);
    run_code_table_target(0x0545EC, rider);
    EXPECT_EQ(record_byte(operated, 0x31), 3);
    EXPECT_EQ(status_of(), 0x0200);
    EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 604u);
    EXPECT_EQ(action(), 13);
    EXPECT_EQ(record_byte(rider, 0x34), 4);

    forget_move_calls();
    // With the object's state byte at 1 the step makes no pose call at all and reports through the
    // result cell instead.
    put_record_byte(operated, 0x31, 1);
    run_code_table_target(0x0545EC, rider);
    EXPECT_EQ(*cell(cell_result), 1u);
    EXPECT_TRUE(move_stand_ins.calls.empty());
}

TEST_F(actions, a_throw_sends_the_object_away_from_the_facing)
{
    struct row {
        uint8_t flip;
        int16_t dx, speed;
        uint8_t angle;
    };
    // Unflipped, the object is set 18 to the left, at 182, and gets speed 0x300; flipped, it is
    // set at 218 and gets -0x300. The two angles, 64 and 192, are half a turn apart.
    for (const row& r : {row{0x00, -18, 0x300, 64}, row{0x10, 18, -0x300, 192}}) {
        start();
        put_record_byte(rider, 0x0B, r.flip);
        put_record_long(rider_aux, 0x44, operated);
        put_record_byte(operated, 0x61, 0xA5);
        put_record_byte(rider, 0x2E, 1);
        put_record_byte(rider_aux, 0x7F, 1);
        put_action(11);
        run_code_table_target(0x054496, rider);
        SCOPED_TRACE(int(r.flip));
        EXPECT_EQ(int16_t(record_word(operated, 0x50)), 200 + r.dx);
        EXPECT_EQ(int16_t(record_word(operated, 0x54)), 132);
        EXPECT_EQ(int16_t(record_word(operated, 0x78)), r.speed);
        EXPECT_EQ(record_word(operated, 0x7C), 0x0400);
        // Read as a signed word this is -0x40, the opposite sign to the vertical speed 0x0400
        // beside it.
        EXPECT_EQ(record_word(operated, 0x7E), 0xFFC0);
        EXPECT_EQ(record_byte(operated, 0x26), r.angle);
        // Only the low bits are replaced, 5 by 2; the upper half 0xA is kept.
        EXPECT_EQ(record_byte(operated, 0x61), 0xA2);
        EXPECT_EQ(record_byte(operated, 0x31), 3);
        // The throw adds bit 7 to the held byte and leaves bit 0 set.
        EXPECT_EQ(record_byte(rider, 0x2E), 0x81);
        EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 47u);
        EXPECT_EQ(action(), 12);
    }
}

TEST_F(actions, a_throw_waits_for_the_body_hold_unless_pushed)
{
    start();
    put_record_long(rider_aux, 0x44, operated);
    put_record_byte(rider, 0x0A, 2);
    put_action(11);
    run_code_table_target(0x054496, rider);
    EXPECT_EQ(action(), 11);
    EXPECT_EQ(record_word(operated, 0x7C), 0);

    // The hold byte is still 2 from above, so it is status 0x2000 alone that lets the throw
    // through. This way out ends in action 0 with the held byte cleared, not in action 12 with
    // 0x81.
    put_status(0x2000);
    run_code_table_target(0x054496, rider);
    EXPECT_EQ(record_word(operated, 0x7C), 0x0400);
    EXPECT_EQ(action(), 0) << "the stance is reset after the throw";
    EXPECT_EQ(record_byte(rider, 0x2E), 0);
}

TEST_F(actions, a_code_9_zone_is_lifted_and_thrown)
{
    start();
    put_record_byte(operated, 0x02, 0x01);
    put_record_byte(operated, 0x60, 0x10);
    put_record_byte(operated, 0x6E, 0x90);
    put_record_word(operated, 0x3C, 200);
    put_record_word(operated, 0x3E, 60);
    put_record_word(operated, 0x64, 16);
    put_record_word(operated, 0x66, 10);
    react_to_map_contact(rider);
    // Here the contact code has to write the link that the other throw tests write by hand. The
    // test stops if it did not, since the throw below works on the linked record.
    ASSERT_EQ(record_long(rider_aux, 0x44), operated);
    put_record_byte(rider, 0x2E, 1);
    put_status(0);
    put_action(11);
    run_code_table_target(0x054496, rider);
    EXPECT_EQ(int16_t(record_word(operated, 0x50)), 200 - 18);
    EXPECT_EQ(int16_t(record_word(operated, 0x78)), 0x300);
    EXPECT_EQ(record_word(operated, 0x7C), 0x0400);
}

TEST_F(actions, the_repeat_step_fires_a_burst_of_three_then_only_while_held)
{
    start();
    put_record_byte(rider, 0x27, 0x01);
    put_aim(0x40);
    put_record_byte(rider, 0x25, 2);
    put_action(1);
    // Fire, hold, repeat: three frames a shot; the burst ends on the ninth.
    for (int frame = 0; frame < 9; ++frame)
        run_player_action_routine(rider);
    // Each shot makes one select_rider_body_stream call, so the calls count the shots.
    EXPECT_EQ(move_calls_named("select_rider_body_stream").size(), 3u);
    EXPECT_EQ(action(), 4);
    EXPECT_EQ(record_word(rider_aux, 0x56), 120);

    start();
    put_record_byte(rider, 0x27, 0x01);
    put_record_byte(rider, 0x70, 0x10);
    put_aim(0x40);
    put_action(1);
    // Shots fall on frames 1, 4, 7 and 10, so the tenth frame is just enough to see the fourth,
    // and the burst counter is back at 3.
    for (int frame = 0; frame < 10; ++frame)
        run_player_action_routine(rider);
    EXPECT_EQ(move_calls_named("select_rider_body_stream").size(), 4u) << "held, the fourth shot starts a new burst";
    EXPECT_EQ(record_byte(rider_aux, 0x7D), 3);
}

TEST_F(actions, the_hold_then_lower_step_ends_the_level_aim_120_frames_later)
{
    start();
    put_record_byte(rider, 0x25, 2);
    put_record_word(rider_aux, 0x56, 120);
    put_action(4);
    // The countdown of 120 must last through 119 calls without a pose change; the 120th call
    // lowers the aim.
    for (int frame = 1; frame <= 119; ++frame)
        run_player_action_routine(rider);
    EXPECT_FALSE(was_called("update_player_stance_pose"));
    run_player_action_routine(rider);
    EXPECT_TRUE(was_called("update_player_stance_pose"));

    start();
    put_record_byte(rider, 0x25, 0);
    // At 1 the countdown would run out on this very call, so finding it still 1 shows that
    // direction 0 does not count at all.
    put_record_word(rider_aux, 0x56, 1);
    put_action(4);
    run_player_action_routine(rider);
    EXPECT_EQ(record_word(rider_aux, 0x56), 1) << "an aim up stays";
}

TEST_F(actions, the_wait_and_restore_steps_wait_for_the_status_and_end_a_stance)
{
    start();
    put_status(0x0008);
    put_action(3);
    run_player_action(rider);
    EXPECT_TRUE(move_stand_ins.calls.empty());

    // Once status 0x0008 is out of the way the same action ends the stance: bit 0 is cleared and
    // the offset at rider_aux 0x2E rises by 8, from -41 to -33.
    start();
    put_status(0x0001);
    put_record_word(rider_aux, 0x2E, uint16_t(-41));
    put_action(3);
    run_player_action(rider);
    EXPECT_EQ(status_of(), 0);
    EXPECT_EQ(record_word(rider, 0x54), 92);
    EXPECT_EQ(int16_t(record_word(rider_aux, 0x2E)), -33);
    EXPECT_TRUE(was_called("reset_player_body_pose"));
}

} // namespace

namespace {

struct action_rest : move_test {};

// Each call does one step, 5 to 6 and then 6 to 0. The bytes at 0x2C and 0x12 have to be cleared
// by the time the action is 0.
TEST_F(action_rest, the_upper_pose_returns_to_rest_through_actions_5_and_6)
{
    start();
    put_record_byte(rider, 0x75, 5);
    put_record_byte(rider, 0x2C, 2);
    put_record_byte(rider, 0x12, 3);
    run_player_action_routine(rider);
    EXPECT_EQ(action(), 6);
    EXPECT_EQ(move_call_names(), (std::vector<std::string>{"start_player_default_pose", "reapply_pose_bit1"}));
    EXPECT_EQ(move_calls_named("reapply_pose_bit1")[0].first, 19u);
    forget_move_calls();
    run_player_action_routine(rider);
    EXPECT_EQ(action(), 0);
    EXPECT_EQ(move_call_names(), (std::vector<std::string>{"start_player_default_pose", "pose_by_rider_index"}));
    EXPECT_EQ(record_word(rider_aux, 0x56), 120);
    EXPECT_EQ(record_byte(rider, 0x2C), 0);
    EXPECT_EQ(record_byte(rider, 0x12), 0);
}

// The same move from 5 to 6 as above, but entered by the switch, which starts the upper pose
// itself: 19 without flag 0x02 and 28 with it.
TEST_F(action_rest, the_switch_raises_the_upper_pose_by_the_paired_flag)
{
    for (uint8_t flags : {uint8_t(0x00), uint8_t(0x02)}) {
        start();
        put_record_byte(rider, 0x27, flags);
        put_record_byte(rider, 0x75, 5);
        run_player_action(rider);
        EXPECT_EQ(action(), 6);
        EXPECT_EQ(move_calls_named("start_player_upper_pose")[0].first, flags ? 28u : 19u);
    }
}

TEST_F(action_rest, the_aim_pair_step_builds_the_direction_s_pair_and_ends_the_aim)
{
    // Direction 6 is looked up in the high table when flag 0x02 is set and in the low one
    // otherwise; the aim ends in action 4 either way.
    for (uint8_t flags : {uint8_t(0x00), uint8_t(0x02)}) {
        start();
        put_record_byte(rider, 0x27, flags);
        put_record_byte(rider, 0x25, 6);
        put_status(0x1000);
        put_aim(0x40);
        put_record_byte(rider, 0x75, 9);
        run_player_action(rider);
        EXPECT_EQ(move_calls_named("reapply_saved_pose_plain")[0].first, flags ? foot_pair_high(6) : foot_pair_low(6));
        EXPECT_EQ(action(), 4);
        EXPECT_EQ(status_of(), 0);
    }
}

} // namespace
