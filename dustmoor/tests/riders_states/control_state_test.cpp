// The control states' dispatcher and the states of their own: the landing
// crouch and its waiting form, the stagger (pushed back, stopped, shaken),
// the hops of rider kind 3 and the end of the stop of map code 9.
#include "dustmoor/tests/riders_states/state_test_support.h"

namespace {

struct control_state_test : state_test {};

TEST_F(control_state_test, states_without_a_handler_change_nothing)
{
    // The list mixes gaps between the handled states with values above 34, the highest state this
    // suite enters, so a lookup inside the range and one past its end are both tried.
    for (const uint8_t value : {0, 19, 20, 21, 35, 40, 255}) {
        start_rider(value);
        // A timer and a count of 1 and nonzero speeds make a handler show itself at once: one that
        // counted down or added the gravity would change a byte in its first run, where zeros
        // could hide it.
        write_sprite_word(main + 0x32, 1);
        write_sprite_byte(main + 0x34, 1);
        write_sprite_word(main + 0x7C, 0x100);
        write_sprite_word(main + 0x7E, 0xFFC0);
        std::vector<uint8_t> before(0x100);
        for (uint32_t k = 0; k < 0x100; ++k)
            before[k] = read_sprite_byte(main + k);
        run_player_control_state(main);
        for (uint32_t k = 0; k < 0x100; ++k)
            EXPECT_EQ(read_sprite_byte(main + k), before[k]) << "state " << int(value) << " offset " << k;
        EXPECT_TRUE(call_log.calls.empty());
    }
}

TEST_F(control_state_test, the_stagger_pushes_back_for_16_frames_then_shakes_for_60)
{
    start_rider(0, 200, 100);
    stop_player_in_state_13(main);
    ASSERT_EQ(state(), 13);
    ASSERT_EQ(word(0x32), 4);
    int frames = 0;
    while (state() == 13) {
        run_player_control_state(main);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(state(), 14);
    EXPECT_EQ(word(0x78), 0xFE00) << "facing right: pushed to the left";
    EXPECT_EQ(calls_named("rebuild_player_pose").at(0).argument, 2u << 16);
    EXPECT_EQ(byte(0x17), 0xFF);
    frames = 0;
    while (state() == 14) {
        run_player_control_state(main);
        ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(state(), 15);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(word(0x32), 60);
    std::vector<int> steps;
    while (state() == 15) {
        const int16_t before = int16_t(word(0x50));
        run_player_control_state(main);
        steps.push_back(int16_t(word(0x50)) - before);
    }
    ASSERT_EQ(steps.size(), 60u);
    // Even steps go one pixel left, odd steps one pixel right. By that pattern step 59 would be
    // +1, but in the 60th run the timer runs out and the state is left instead.
    EXPECT_EQ(steps[0], -1);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[58], -1);
    EXPECT_EQ(steps[59], 0) << "the last frame stands the rider up without moving";
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(word(0x22) & 0x8000, 0);
    EXPECT_EQ(calls_named("repeat_fire_while_held").size(), 1u);
}

TEST_F(control_state_test, rider_kind_3_hops_to_and_fro_instead_of_shaking)
{
    start_rider(14, 200, 100);
    floor = 100;
    write_sprite_byte(main + 0x20, 3);
    // A timer of 1 lets the push back run out in the next frame, so the test need not sit through
    // its 16 frames.
    write_sprite_word(main + 0x32, 1);
    write_sprite_byte(main + 0x0A, 3);
    frame();
    EXPECT_EQ(state(), 32);
    EXPECT_EQ(calls_named("start_player_pose").at(0).argument, 37u);
    frame();
    EXPECT_EQ(state(), 32) << "waits while the body pose holds";
    write_sprite_byte(main + 0x0A, 0);
    frame();
    ASSERT_EQ(state(), 33);
    EXPECT_EQ(word(0x32), 52);
    EXPECT_EQ(word(0x78), 0x0080);
    EXPECT_EQ(word(0x7C) , 0x300);
    // The first hop is already under way when the loop starts, so the count begins at 1 and
    // flips[0] holds its facing.
    int hops = 1, frames = 0;
    std::vector<uint8_t> flips{byte(0x0B)};
    while (state() != 0 && frames < 500) {
        const uint8_t before = state();
        frame();
        ++frames;
        // The step from 34 back to 33 marks the start of another hop; the facing is read there,
        // which makes flips[1] the facing of the second hop.
        if (before == 34 && state() == 33) {
            ++hops;
            flips.push_back(byte(0x0B));
        }
    }
    EXPECT_EQ(state(), 0);
    EXPECT_GE(hops, 2);
    EXPECT_EQ(flips[1], 0x10) << "turned around for the second hop";
    EXPECT_EQ(word(0x32), 0);
}

TEST_F(control_state_test, the_landing_crouch_waits_on_a_running_action)
{
    start_rider(31);
    write_sprite_word(main + 0x22, 0x1000);
    run_player_control_state(main);
    EXPECT_EQ(state(), 31);
    // With bit 0x1000 gone the waiting form can start the real crouch, whose count of 2 is used up
    // by the two runs at the end of the test.
    write_sprite_word(main + 0x22, 0x0000);
    write_sprite_word(main + 0x36, 0x0041);
    run_player_control_state(main);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(byte(0x34), 2);
    EXPECT_EQ(read_sprite_word(aux + 0x36), 0x0041);
    EXPECT_EQ(calls_named("rebuild_player_pose").at(0).argument, 18u << 16);
    run_player_control_state(main);
    run_player_control_state(main);
    EXPECT_EQ(state(), 0);
}

TEST_F(control_state_test, the_stop_of_map_code_9_counts_the_byte_and_stands_the_rider_up_with_pose_52)
{
    start_rider(16);
    write_sprite_word(main + 0x32, 0x0201); // the byte +0x32 is 2
    write_sprite_word(main + 0x22, 0x8000);
    run_player_control_state(main);
    // The byte +0x32 is the high half of the word, so 0x0201 becomes 0x0101. Counting the whole
    // word would give 0x0200 and the state would not end in the next run.
    EXPECT_EQ(word(0x32), 0x0101);
    run_player_control_state(main);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(word(0x22), 0);
    EXPECT_EQ(byte(0x2C), 3);
    EXPECT_EQ(byte(0x2E), 1);
    EXPECT_EQ(calls_named("rebuild_player_pose").at(0).argument, 52u << 16);
}

} // namespace
