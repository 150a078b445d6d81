// The run to the screen's right edge, the walk to and the place at the rider
// kind's map x, the jumps, the landing on the carrier and the ride on it, and
// the landing probe.
#include "dustmoor/tests/riders_auto_states/states_057b3e_fixture.h"

namespace {

using edge_run = states_057b3e_test;

struct edge_case {
    uint16_t left;
    uint16_t right;
    int16_t x;
    bool at_edge;
};

// x is compared unsigned, so -1 is 0xFFFF and counts as past the edge in both builds. Where the
// margin matters, a right margin of 55 puts the edge at 432 + 55 = 487.
TEST_F(edge_run, waits_for_the_right_edge_of_the_picture)
{
#if DUSTMOOR_ARCADE
    // The board's picture: the edge is 432 whatever the margins say.
    const edge_case cases[] = {{0, 0, 431, false}, {0, 0, 432, true}, {55, 55, 431, false},
                               {55, 55, 432, true}, {0, 0, -1, true}};
#else
    // The right margin moves the edge; the left one is added to both sides.
    const edge_case cases[] = {{0, 0, 431, false},   {0, 0, 432, true},  {55, 55, 486, false},
                               {55, 55, 487, true},  {0, 55, 486, false}, {0, 55, 487, true},
                               {55, 0, 431, false},  {55, 0, 432, true}, {0, 0, -1, true}};
#endif
    for (const edge_case c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right << " " << c.x);
        start_in(0x057DBA, c.x);
        set_margins(c.left, c.right);
        frames();
        EXPECT_EQ(state(), c.at_edge ? 40 : state_of(0x057DBA));
        // Bit 7 is left out of the comparison. 0x11 is the unmarked value; the later states that
        // mark the record show 0x13, which differs in bit 1.
        EXPECT_EQ(byte(0x02) & 0x7F, 0x11);
    }
}

using map_walk = states_057b3e_test;

// The limit is a signed one: 0x0201 is cut to 0x0200, but 0x8000, which is negative, passes
// unchanged. Slower speeds such as 0x0100 are not raised to the limit.
TEST_F(map_walk, the_speed_is_held_to_0x200_before_anything_else)
{
    for (const auto& [before, after] : {std::pair<uint16_t, uint16_t>{0x0300, 0x0200}, {0x0201, 0x0200},
                                       {0x0200, 0x0200}, {0x0100, 0x0100}, {0x8000, 0x8000}}) {
        SCOPED_TRACE(before);
        // With the camera at 1000, x 320 is map x 1000 + 320 - 416 = 904, well short of the goal.
        // It is also the lowest x at which the ground ahead is not probed.
        start_in(0x057DCA, 320);
        write_work_word(map_scroll_x, 1000);
        set_word(0x78, before);
        frames();
        EXPECT_EQ(word(0x78), after);
        EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
        // At x 320 short of the goal nothing more happens: no probe.
        EXPECT_TRUE(calls_named("probe_terrain_8").empty());
        EXPECT_EQ(state(), state_of(0x057DCA));
        EXPECT_EQ(byte(0x31), 5);
    }
}

// Arrival means at or beyond the goal, not exactly on it: with the camera at 1000, x 735 is map x
// 1319 and walks on, 736 is 1320 and stops, and 800, already at 1384, stops too.
TEST_F(map_walk, at_the_kinds_map_x_the_rider_stops_and_stands)
{
    // Kind 1's map x is 1320: x 736 with the camera at 1000.
    for (const auto& [x, arrived] : {std::pair<int16_t, bool>{735, false}, {736, true}, {800, true}}) {
        SCOPED_TRACE(x);
        start_in(0x057DCA, x, 100, 1);
        write_work_word(map_scroll_x, 1000);
        set_word(0x78, 0x0200);
        // A vertical speed and a height offset away from rest are set so that the arrival has to
        // clear the one and restore the other to 0xFFDF, which is -33.
        set_word(0x7C, 0x0040);
        set_word(0x80 + 0x2E, 0xFFF0);
        frames();
        if (!arrived) {
            EXPECT_EQ(state(), state_of(0x057DCA));
            EXPECT_EQ(word(0x78), 0x0200);
            continue;
        }
        EXPECT_EQ(state(), state_of(0x057E56));
        EXPECT_EQ(word(0x78), 0);
        EXPECT_EQ(word(0x7C), 0);
        EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
        EXPECT_EQ(body_pose(), 1);
        EXPECT_TRUE(calls_named("probe_terrain_8").empty());
    }
}

struct ahead_case {
    bool contact;
    uint16_t result;
    bool jumps;
};

TEST_F(map_walk, below_x_320_the_rider_jumps_into_control_where_the_ground_ahead_ends)
{
    // The whole result byte is compared with 3: 0x13 is ground, 0x0103 a step.
    for (const ahead_case c : {ahead_case{false, 0, true}, ahead_case{true, 0x0003, true},
                               ahead_case{true, 0x0103, true}, ahead_case{true, 0x0001, false},
                               ahead_case{true, 0x0013, false}, ahead_case{true, 0x0000, false}}) {
        SCOPED_TRACE(testing::Message() << c.contact << " " << c.result);
        start_in(0x057DCA, 300);
        write_work_word(map_scroll_x, 1000);
        // The flip of 0x10 does not turn the probe round, as its x offset is still expected to be
        // +8. It also shows whether the rider was turned: a jump clears it and walking on keeps
        // it.
        set_byte(0x0B, 0x10);
        // -40 differs from the resting -33, so finding it in the log shows that the probe takes
        // its y offset from the record. The whole logged argument is 0x1408FFD8.
        set_word(0x80 + 0x2E, uint16_t(-40));
        probe_answer = c.contact ? ground(c.result) : terrain_probe_result{};
        frames();
        // Ahead by 8 at the height offset, with the goal's low byte (1300 = 0x514).
        EXPECT_EQ(calls_named("probe_terrain_8"),
                  (std::vector<logged_call>{{"probe_terrain_8", main, probe_argument(0x14, 8, -40)}}));
        if (!c.jumps) {
            EXPECT_EQ(byte(0x31), 5);
            EXPECT_EQ(byte(0x0B), 0x10);
            continue;
        }
        EXPECT_EQ(byte(0x31), 3);
        EXPECT_EQ(byte(0x0B), 0);
        EXPECT_EQ(word(0x78), 0x0200);
        EXPECT_EQ(word(0x7C), 0x0600);
        EXPECT_EQ(word(0x22) & 0x0002, 0x0002);
    }
}

// x is worked out from the scroll on every frame and not added up, so two frames give the same
// place as one. For scroll 2000 the result is -264, kept as the word 0xFEF8.
TEST_F(map_walk, the_map_place_sets_x_from_the_kinds_map_x_in_16_bits)
{
    // Kind 1: 1320 - scroll + 416.
    for (const auto& [scroll, x] : {std::pair<uint16_t, uint16_t>{1000, 736}, {2000, 0xFEF8}, {0, 1736}}) {
        SCOPED_TRACE(scroll);
        start_in(0x057E56, 50, 100, 1);
        write_work_word(map_scroll_x, scroll);
        frames(2);
        EXPECT_EQ(word(0x50), x);
        EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
        EXPECT_EQ(state(), state_of(0x057E56));
    }
}

using carrier_hops = states_057b3e_test;

TEST_F(carrier_hops, the_jump_up_and_the_timed_high_jump_both_hand_on_to_71)
{
    start_in(0x057E80);
    frames();
    EXPECT_EQ(state(), 71);
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(word(0x7C), 0x0600);

    start_in(0x057E94);
    // A count of 2 gives one waiting frame, on which the vertical speed must still be 0, and the
    // jump comes on the second.
    set_byte(0x34, 2);
    frames();
    EXPECT_EQ(state(), state_of(0x057E94));
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
    frames();
    EXPECT_EQ(state(), 71);
    EXPECT_EQ(word(0x7C), 0x0600);
    EXPECT_EQ(word(0x7E), 0xFFC0);
}

TEST_F(carrier_hops, the_fall_lands_knocked_down_and_keeps_its_offset_bytes_to_the_carrier)
{
    start_in(0x057EB4, 400, 40);
    write_sprite_word(carrier + 0x0C, 100);
    write_sprite_word(carrier + 0x08, 50);
    // Both scroll mode bytes start with every bit set, so 0x7F after the landing shows that bit 7
    // alone was cleared in each.
    write_work_byte(scroll_mode_106118, 0xFF);
    write_work_byte(scroll_mode_106119, 0xFF);
    set_word(0x36, 0x1000);
    // Rising: nothing but the mark.
    set_word(0x7C, 0x0100);
    frames();
    EXPECT_TRUE(call_names().empty());
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
    // Falling too fast, no terrain touched: the fall is limited and goes on.
    set_word(0x7C, 0xF000);
    frames();
    EXPECT_EQ(word(0x7C), 0xFA00);
    // The log still covers the rising frame, which made no terrain step, so the single entry
    // belongs to this falling one.
    EXPECT_EQ(arguments_of("move_player_on_terrain").size(), 1u);
    EXPECT_EQ(state(), state_of(0x057EB4));
    // Touching down.
    touch_ground_on_move();
    frames();
    EXPECT_EQ(state(), 72);
    EXPECT_EQ(word(0x36), 0x0040);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{16});
    EXPECT_EQ(read_work_byte(scroll_mode_106118), 0x7F);
    EXPECT_EQ(read_work_byte(scroll_mode_106119), 0x7F);
    // 300 to the right: the low byte 0x2C; 10 below: 0xF6.
    EXPECT_EQ(byte(0x80 + 0x42), 0x2C);
    EXPECT_EQ(byte(0x80 + 0x43), 0xF6);
}

TEST_F(carrier_hops, the_ride_follows_the_carrier_every_frame_and_lets_go_at_the_count)
{
    start_in(0x057F14, 0, 0);
    write_sprite_word(carrier + 0x0C, 100);
    write_sprite_word(carrier + 0x08, 50);
    // The offset bytes are signed: 0xF0 is -16, so a carrier at 100 puts the rider at 84, and 50 +
    // 5 gives y 55.
    set_byte(0x80 + 0x42, 0xF0);
    set_byte(0x80 + 0x43, 0x05);
    set_byte(0x80 + 0x40, 0xFF);
    set_byte(0x34, 2);
    set_byte(0x13, 9);
    // The flags that stay are those of the timed hand-back's mask 0x137D with bit 15 as well, so
    // the two masks are not interchangeable.
    set_word(0x22, 0xFFFF);
    frames();
    EXPECT_EQ(word(0x50), 84);
    EXPECT_EQ(word(0x54), 55);
    EXPECT_EQ(state(), state_of(0x057F14));
    EXPECT_EQ(byte(0x13), 9);
    // The carrier moves before the frame on which the count runs out. The rider must still be
    // placed on that frame, at 110 - 16 = 94, although the state changes.
    write_sprite_word(carrier + 0x0C, 110);
    frames();
    EXPECT_EQ(word(0x50), 94);
    EXPECT_EQ(state(), state_of(0x057F60));
    EXPECT_EQ(byte(0x13), 0);
    EXPECT_EQ(byte(0x80 + 0x40), 0x80);
    EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
    EXPECT_EQ(byte(0x12), 0);
    // 0xFFFF less bit 7 (the pose reset), kept by 0x937D.
    EXPECT_EQ(word(0x22), 0x937D);
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

TEST_F(carrier_hops, the_carrier_is_followed_until_the_camera_reaches_1968)
{
    start_in(0x057F60, 0, 0);
    write_sprite_word(carrier + 0x0C, 100);
    write_sprite_word(carrier + 0x08, 50);
    set_byte(0x80 + 0x42, 0x10);
    // This release clears bit 5 of the scroll mode, 0xFF to 0xDF, where the landing on the carrier
    // clears bit 7.
    write_work_byte(scroll_mode_106118, 0xFF);
    write_work_word(map_scroll_x, 1967);
    frames();
    EXPECT_EQ(word(0x50), 116);
    EXPECT_EQ(state(), state_of(0x057F60));
    write_work_word(map_scroll_x, 1968);
    // The carrier moves on the very frame the camera reaches 1968. x must stay at 116 and not
    // become 216, since the release takes the place of following.
    write_sprite_word(carrier + 0x0C, 200);
    frames();
    EXPECT_EQ(word(0x50), 116);
    EXPECT_EQ(state(), 75);
    EXPECT_EQ(read_work_byte(scroll_mode_106118), 0xDF);
    // The climb set-up of state 4 (its ground reaction) ran first.
    EXPECT_EQ(call_names(), std::vector<std::string>{"react_to_ground_under_player"});
    EXPECT_EQ(word(0x22) & 0x0800, 0x0800);
}

TEST_F(carrier_hops, the_timed_step_moves_each_frame_and_reacts_to_the_ground_at_the_count)
{
    start_in(0x057F86);
    set_byte(0x34, 2);
    frames();
    EXPECT_EQ(call_names(), std::vector<std::string>{"move_player_on_terrain"});
    EXPECT_EQ(state(), state_of(0x057F86));
    // Emptying the log lets the next comparison show the second frame alone, with the terrain step
    // ahead of the ground reaction.
    forget_calls();
    frames();
    EXPECT_EQ(call_names(), (std::vector<std::string>{"move_player_on_terrain", "react_to_ground_under_player"}));
    EXPECT_EQ(state(), 75);
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

struct landing_case {
    uint16_t stored; // auxiliary +0x54
    bool contact;
    uint16_t result;
    bool lands;
    uint16_t kept; // auxiliary +0x36 afterwards
};

// A stored value other than 0 is taken as it is and no probe is made. Otherwise the probe decides:
// results 0x0803 and 0x080B are both refused, though the map walk's comparison of the whole byte
// with 3 would tell them apart.
TEST_F(carrier_hops, the_landing_takes_a_stored_value_or_the_ground_the_probe_finds)
{
    for (const landing_case c : {landing_case{5, false, 0, true, 5}, landing_case{0, false, 0, false, 0xAAAA},
                                 landing_case{0, true, 0x0803, false, 0xAAAA},
                                 landing_case{0, true, 0x080B, false, 0xAAAA},
                                 landing_case{0, true, 0x0801, true, 0x0801}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.result);
        start_in(0x057FA6);
        set_word(0x80 + 0x54, c.stored);
        // 0xAAAA marks the field as untouched. On a landing it is replaced by the stored value or
        // by the probe's whole result word, not just its low byte.
        set_word(0x80 + 0x36, 0xAAAA);
        set_word(0x7C, 0xFE00);
        set_word(0x7E, 0xFFC0);
        probe_answer = c.contact ? ground(c.result) : terrain_probe_result{};
        frames();
        EXPECT_EQ(calls_named("probe_terrain_8_plain").size(), c.stored == 0 ? 1u : 0u);
        if (c.stored == 0) {
            // This probe has fixed arguments: flag byte 0 and a point 45 below the rider's y,
            // whatever the height offset is.
            EXPECT_EQ(calls_named("probe_terrain_8_plain")[0].argument, probe_argument(0, 0, 45));
        }
        EXPECT_EQ(word(0x80 + 0x36), c.kept);
        EXPECT_EQ(state(), c.lands ? state_of(0x057FC8) : state_of(0x057FA6));
        EXPECT_EQ(word(0x7C), c.lands ? 0 : 0xFE00);
        EXPECT_EQ(word(0x7E), c.lands ? 0 : 0xFFC0);
        if (c.lands) {
            EXPECT_EQ(body_pose(), script_pose(2));
        }
        EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
    }
}

} // namespace
