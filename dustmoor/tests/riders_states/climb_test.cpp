// Climbing between levels: the wind-up at a level edge, the climb up with its
// probes of the ground above and the take-off records, the drop through the
// floor and the hop, frame by frame.
#include "dustmoor/riders/climbing.h"
#include "dustmoor/riders/control_exits.h"
#include <algorithm>

#include "dustmoor/tests/riders_states/state_test_support.h"

namespace {

struct climb_test : state_test {
    // Ground above at these offsets from y (result word, depth).
    void ground_above(std::vector<int16_t> offsets, uint16_t result = 0x0001, int16_t depth = 2)
    {
        // Captured by value, because the probes run after this method has returned. Other offsets
        // and probes that are not plain find nothing.
        rider_stand_ins.terrain = [offsets, result, depth](bool plain, uint32_t, int16_t dx, int16_t dy) {
            const bool there = plain && dx == 0 && std::find(offsets.begin(), offsets.end(), dy) != offsets.end();
            return map_answer(there, result, depth);
        };
    }
};

TEST_F(climb_test, the_first_probe_above_that_finds_ground_sets_the_climb_height)
{
    struct probe_case {
        std::vector<int16_t> ground;
        uint16_t result;
        int16_t y_after;
        uint16_t found;
    };
    // The first offset with ground wins and y becomes y + offset - 45: from 100, ground at 31
    // gives 86 and at 39 gives 94. The found word is the result with bit 4 added, 0x0101 to
    // 0x0111, or 0 without usable ground; the climb enters state 5 even then.
    const probe_case cases[] = {
        {{31, 39, 45}, 0x0101, 86, 0x0111}, {{39, 45}, 0x0101, 94, 0x0111}, {{45}, 0x0101, 100, 0x0111},
        {{}, 0x0101, 100, 0x0000},          {{31}, 0x0003, 100, 0x0000}, // kind 3 is no ground to climb to
    };
    for (const probe_case& c : cases) {
        start_rider(4, 200, 100);
        ground_above(c.ground, c.result);
        react_to_ground_under_player(main);
        EXPECT_EQ(y_pixel(), c.y_after);
        EXPECT_EQ(read_sprite_word(aux + 0x54), c.found);
        EXPECT_EQ(state(), 5);
        EXPECT_EQ(word(0x7C), 0x600);
        EXPECT_EQ(read_sprite_word(aux + 0x2E), 0xFFD7);
        EXPECT_EQ(byte(0x06), 16);
        EXPECT_EQ(byte(0x24), 1);
        EXPECT_EQ(sounds(), std::vector<uint32_t>{29});
    }
}

TEST_F(climb_test, a_climb_with_ground_at_y_39_runs_states_5_6_7_and_lands)
{
    start_rider(4, 200, 100);
    write_sprite_byte(main + 0x34, 1);
    write_sprite_word(main + 0x36, 0x0200);
    ground_above({39});
    floor = 94;
    run_player_control_state(main);
    ASSERT_EQ(state(), 5);
    EXPECT_EQ(y_pixel(), 94);
    run_player_control_state(main);
    ASSERT_EQ(state(), 6);
    EXPECT_EQ(word(0x7C), 0);
    // The found word 0x0011 is the result 0x0001 with bit 4; the mask drops bits 3 to 7 and leaves
    // 0x0001.
    EXPECT_EQ(read_sprite_word(aux + 0x36), 0x0011 & 0xFF07);
    EXPECT_EQ(calls_named("start_player_pose").back().argument, 2u);
    // The take-off, pose by pose, on the last frame of each.
    int16_t y_before = y_pixel();
    // Poses 21 to 24 use entries 0 to 3 of take_off_steps. An entry is applied while the counter
    // at +0x0A is 1, so a frame begun at 2 must leave y alone.
    for (uint16_t p = 21; p <= 24; ++p) {
        write_sprite_word(aux + 0x6C, p);
        write_sprite_byte(main + 0x0A, 2);
        frame();
        EXPECT_EQ(y_pixel(), y_before) << "no record read before the pose's last frame";
        write_sprite_byte(main + 0x0A, 1);
        write_sprite_word(main + 0x36, 0x0200);
        run_player_control_state(main);
        y_before = int16_t(y_before + take_off_steps[p - 21].y_step);
        EXPECT_EQ(y_pixel(), y_before);
        // The last pose still moves y by its entry but enters state 7, which has speeds of its
        // own, checked after the loop.
        if (p < 24) {
            EXPECT_EQ(word(0x78), take_off_steps[p - 21].x_speed);
            EXPECT_EQ(state(), 6);
        }
    }
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(word(0x7C), 0x400);
    EXPECT_EQ(word(0x78), 0);
    int frames = 0;
    floor = y_pixel();
    // The limit keeps a rider who never lands from hanging the test; the state check then fails.
    while (state() == 7 && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(byte(0x06), 8) << "the top of the climb";
    EXPECT_EQ(byte(0x60), 0xC0);
}

TEST_F(climb_test, facing_left_the_take_off_speed_is_negated)
{
    start_rider(6);
    write_sprite_byte(main + 0x0B, 0x10);
    write_sprite_word(aux + 0x6C, 21);
    write_sprite_byte(main + 0x0A, 1);
    run_player_control_state(main);
    EXPECT_EQ(word(0x78), uint16_t(-take_off_steps[0].x_speed));
}

TEST_F(climb_test, with_no_ground_above_the_climb_probes_again_or_high_up_goes_on_as_a_jump)
{
    start_rider(5, 200, 150);
    write_sprite_word(main + 0x7C, 0x300);
    run_player_control_state(main);
    EXPECT_EQ(state(), 5) << "nothing found this frame";
    // The run without ground left y at 150, so this one probes from there and ends at 150 + 7 + 24
    // = 181.
    ground_above({45}, 0x0005, 7);
    run_player_control_state(main);
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(y_pixel(), 150 + 7 + 24) << "ground kind 5: the probe's depth + 24";
    EXPECT_EQ(word(0x22) & 0x0010, 0x0010);

    // At y 192 the jump takes over before a probe is made, and bits 14 and 11 leave the status
    // word: 0x4802 becomes 0x0002.
    start_rider(5, 200, 192);
    write_sprite_word(main + 0x7C, 0x300);
    write_sprite_word(main + 0x22, 0x4802);
    run_player_control_state(main);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(word(0x7E), 0x0080) << "the board's acceleration is kept";
    EXPECT_EQ(word(0x22), 0x0002);
    EXPECT_TRUE(rider_stand_ins.probes.empty());
}

TEST_F(climb_test, the_wind_up_climbs_or_drops_only_with_the_stick_straight_up_or_down)
{
    struct wind_up_case {
        uint16_t contact;
        uint8_t stick;
        uint8_t state_after;
    };
    // Contact bit 9 allows the climb and bit 10 the drop. The stick must equal 0x04 or 0x08
    // exactly, so 0x05 fails although it includes the up bit. A case that starts nothing takes the
    // countdown from 3 to 2.
    const wind_up_case cases[] = {
        {0x0200, 0x04, 5},  // up: climb
        {0x0200, 0x05, 1},  // up-left: counts down
        {0x0000, 0x04, 1},  // no level above
        {0x0400, 0x08, 9},  // down: the drop's jump
        {0x0400, 0x0A, 1},
    };
    for (const wind_up_case& c : cases) {
        start_rider(1, 200, 100);
        write_sprite_byte(main + 0x34, 3);
        write_sprite_word(main + 0x36, c.contact);
        write_sprite_byte(main + 0x70, c.stick);
        run_player_control_state(main);
        EXPECT_EQ(state(), c.state_after) << std::hex << c.contact << " " << int(c.stick);
        const uint8_t countdown = c.state_after == 1 ? 2 : 3; // kept across the jump start
        EXPECT_EQ(byte(0x34), countdown);
    }
    // The count runs out: a plain jump.
    start_rider(1, 200, 100);
    write_sprite_byte(main + 0x34, 1);
    write_sprite_byte(main + 0x70, 0x04);
    run_player_control_state(main);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(word(0x7C), 0x600);
}

TEST_F(climb_test, a_drop_from_y_100_falls_through_the_floor_to_76_before_it_can_land)
{
    start_rider(0, 200, 100);
    write_sprite_byte(main + 0x60, 0xC0);
    // The drop starts at once here, with a hop upwards at 0x300. The height it must fall to is
    // kept at aux + 0x2C: 100 - 24 = 76.
    set_player_state_28(main);
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(byte(0x60), 0);
    EXPECT_EQ(read_sprite_word(aux + 0x2C), 76);
    EXPECT_EQ(read_sprite_byte(aux + 0x65), 1);
    EXPECT_EQ(word(0x7C), 0x300);
    EXPECT_EQ(word(0x22) & 0x4002, 0x4002);
    floor = 100; // the floor it leaves touches it all the way down
    int frames = 0;
    bool passed_apex = false;
    while (state() == 9 && frames < 200) {
        // Cleared before the frame, so a 1 read afterwards was written during it.
        write_sprite_byte(main + 0x38, 0);
        const int16_t y_before = y_pixel();
        frame();
        ++frames;
        if (word(0x7C) == 0)
            passed_apex = true;
        // On the way down +0x38 is set while the frame began above 76, even with the floor
        // touching; from 76 down it stays 0 and landing is possible.
        if (state() == 9 && int16_t(word(0x7C)) < 0) {
            EXPECT_EQ(byte(0x38), y_before > 76 ? 1 : 0) << "y " << y_before;
        }
    }
    EXPECT_TRUE(passed_apex);
    EXPECT_EQ(state(), 3);
    EXPECT_LE(y_pixel(), 76);
    EXPECT_EQ(byte(0x06), 32);
}

TEST_F(climb_test, a_drop_onto_a_platform_object_lands_8_lower_at_once)
{
    start_rider(9, 200, 100);
    write_sprite_word(main + 0x22, 0x0040);
    // The drop height of 60 is well below y 100, yet the platform contact, bit 6, lands the rider
    // at once at 100 - 8 = 92.
    write_sprite_word(aux + 0x2C, 60);
    write_sprite_word(main + 0x7C, 0xFF00);
    write_sprite_word(main + 0x7E, 0xFFC0);
    write_sprite_word(main + 0x36, 0x0040);
    run_player_control_state(main);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(y_pixel(), 92);
    // Ground with contact bit 11 does not take the drop.
    start_rider(9, 200, 50);
    // This time y 50 is already below 60, so the height does not explain staying in state 9; bit
    // 11 in 0x0840 does.
    write_sprite_word(aux + 0x2C, 60);
    write_sprite_word(main + 0x7C, 0xFF00);
    write_sprite_word(main + 0x36, 0x0840);
    run_player_control_state(main);
    EXPECT_EQ(state(), 9);
}

TEST_F(climb_test, the_waiting_states_start_once_the_action_bits_clear)
{
    struct wait_case {
        uint8_t state;
        uint16_t mask;
        uint8_t started;
    };
    // A row gives the waiting state, the action bits that hold it and the state it starts. Bits 9
    // and 12 are tried separately, so a mask of 0x1200 must hold on either one; bits outside the
    // mask are not tried.
    const wait_case cases[] = {
        {23, 0x0200, 24}, {25, 0x0200, 6}, {26, 0x1200, 2}, {27, 0x1200, 5},
        {28, 0x1200, 9},  {29, 0x1200, 18}, {31, 0x1200, 3},
    };
    for (const wait_case& c : cases) {
        for (const uint16_t busy : {uint16_t(0x0200), uint16_t(0x1000)}) {
            if (!(busy & c.mask))
                continue;
            start_rider(c.state);
            write_sprite_word(main + 0x22, busy);
            write_sprite_byte(main + 0x13, 1);
            run_player_control_state(main);
            EXPECT_EQ(state(), c.state) << int(c.state) << " waits on " << std::hex << busy;
        }
        start_rider(c.state);
        // Set to 1 so that the 0 read after the run shows the start cleared it.
        write_sprite_byte(main + 0x13, 1);
        write_sprite_byte(main + 0x34, 1);
        run_player_control_state(main);
        EXPECT_EQ(state(), c.started) << int(c.state);
        EXPECT_EQ(byte(0x13), 0) << int(c.state);
    }
}

} // namespace
