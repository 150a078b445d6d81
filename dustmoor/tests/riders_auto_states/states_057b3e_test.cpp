// The award on leaving the carrier, the map-x side jump, the timed hand-back
// and the walks to a goal x that end in body pose 33.
#include <array>

#include "dustmoor/tests/riders_auto_states/states_057b3e_fixture.h"

namespace {

using awards = states_057b3e_test;

struct award_case {
    uint8_t side;  // carrier byte +0x43
    uint8_t kind;  // the award
    uint8_t flip;  // the rider's flip byte
    uint8_t code;  // direction code afterwards
    uint8_t angle; // direction and aim angle afterwards
};

TEST_F(awards, the_carrier_side_byte_picks_the_award_and_control_returns_facing_by_the_flip)
{
    // Side bytes 0 and 2 pick awards 2 and 1, while 1 and 5 both give 3. Flip 0x00 must end in
    // direction code 2 with angle 0x40, and flip 0x10 in code 6 with 0xC0, half a turn of 256
    // away.
    for (const award_case c : {award_case{0, 2, 0x00, 2, 0x40}, award_case{5, 3, 0x10, 6, 0xC0},
                               award_case{2, 1, 0x00, 2, 0x40}, award_case{1, 3, 0x10, 6, 0xC0}}) {
        SCOPED_TRACE(int(c.side));
        start_in(0x057B3E);
        set_byte(0x0B, c.flip);
        // The flag word starts with every bit set, so the 0x0100 expected afterwards shows bits
        // being cleared and not merely left unset.
        set_word(0x22, 0xFFFF);
        set_byte(0x13, 7);
        set_byte(0x2C, 2);
        set_byte(0x12, 3);
        set_word(0x80 + 0x2E, 0xFFF0);
        // The bytes +0x40 to +0x43 become 0xAB, 0xCD, 0xFE and the side. A write wider than the
        // hit byte would destroy one of these marks, and 0xFE differs from the 0x01 that has to
        // replace it.
        write_sprite_long(carrier + 0x40, 0xABCDFE00u | c.side);
        frames();
        EXPECT_EQ(arguments_of("award_collected_item"), std::vector<uint32_t>{c.kind});
        // Only the hit byte +0x42 of the carrier's long +0x40 changes.
        EXPECT_EQ(read_sprite_long(carrier + 0x40), 0xABCD0100u | c.side);
        EXPECT_EQ(byte(0x31), 3);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(byte(0x6C), 1);
        EXPECT_EQ(byte(0x39), 180);
        EXPECT_EQ(word(0x22), 0x0100);
        EXPECT_EQ(byte(0x13), 0);
        EXPECT_EQ(byte(0x2C), 0);
        EXPECT_EQ(byte(0x12), 0);
        EXPECT_EQ(byte(0x25), c.code);
        EXPECT_EQ(byte(0x26), c.angle);
        EXPECT_EQ(byte(0x80 + 0x4C), c.angle);
        EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
        EXPECT_EQ(body_pose(), 1);
    }
}

TEST_F(awards, a_held_upper_pose_leaves_the_rider_and_the_carrier_as_they_are)
{
    start_in(0x057B3E);
    set_byte(0x17, 0x01);
    write_sprite_long(carrier + 0x40, 0x00000002);
    // The 0x100 bytes span the rider's record and the auxiliary part addressed from 0x80 on. The
    // copy is taken after the set-up, so any difference found later comes from the three frames.
    std::array<uint8_t, 0x100> before{};
    for (uint32_t i = 0; i < before.size(); ++i)
        before[i] = byte(i);
    frames(3);
    for (uint32_t i = 0; i < before.size(); ++i) {
        if (i != 0x36 && i != 0x37 && i != 0x32) { // the dispatcher's own clearing
            EXPECT_EQ(byte(i), before[i]) << "offset 0x" << std::hex << i;
        }
    }
    EXPECT_EQ(read_sprite_long(carrier + 0x40), 0x00000002u);
    EXPECT_TRUE(call_names().empty());
}

using side_jump = states_057b3e_test;

struct map_x_case {
    uint16_t scroll;
    int16_t x;
    bool jumps;
};

// The map x is scroll + x - 416, compared unsigned: 1000 + 647 - 416 = 1231 waits and 648 gives
// 1232, which jumps. With scroll 0 and x -200 the sum is -616, which as a word is 64920 and so
// counts as past the limit.
TEST_F(side_jump, jumps_once_the_map_x_reaches_1232_as_an_unsigned_word)
{
    for (const map_x_case c : {map_x_case{1000, 647, false}, map_x_case{1000, 648, true},
                               map_x_case{0, -200, true}, map_x_case{1000, 1000, true}}) {
        SCOPED_TRACE(c.x);
        start_in(0x057BAC, c.x);
        // Bits 4 and 5 both start set. Waiting has to leave 0x31 alone, while the jump must clear
        // bit 5 and keep bit 4, which the mask 0x30 reads back as 0x10.
        set_byte(0x02, 0x31);
        write_work_word(map_scroll_x, c.scroll);
        frames();
        if (!c.jumps) {
            EXPECT_EQ(state(), state_of(0x057BAC));
            EXPECT_EQ(byte(0x02), 0x31);
            EXPECT_TRUE(calls_named("move_player_on_terrain").empty());
            continue;
        }
        EXPECT_EQ(state(), 58);
        EXPECT_EQ(byte(0x06), 32);
        EXPECT_EQ(byte(0x02) & 0x30, 0x10);
        EXPECT_EQ(call_names().front(), "move_player_on_terrain");
        // The side jump to the right, marked out of control.
        EXPECT_EQ(word(0x78), 0x0200);
        EXPECT_EQ(word(0x7C), 0x0600);
        EXPECT_EQ(word(0x22) & 0x8002, 0x8002);
    }
}

using timed_hand_back = states_057b3e_test;

TEST_F(timed_hand_back, returns_control_facing_right_when_the_count_passes_1)
{
    start_in(0x057C04);
    // The count is decremented and then tested: 2 becomes 1 and the state waits, 1 becomes 0 and
    // control returns on that same frame.
    set_byte(0x34, 2);
    // In the award state a flip of 0x10 leads to angle 0xC0. Here the angle must come out as 64 in
    // spite of it.
    set_byte(0x0B, 0x10);
    set_byte(0x13, 4);
    // 0xEC is the complement of the mask's high byte 0x13, so the whole high byte has to go, and
    // the 0x01 in the final 0x0170 is a bit the state itself sets.
    set_word(0x22, 0xECF2);
    frames();
    EXPECT_EQ(byte(0x34), 1);
    EXPECT_EQ(byte(0x31), 5);
    frames();
    EXPECT_EQ(byte(0x34), 0);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(byte(0x26), 64);
    EXPECT_EQ(byte(0x80 + 0x4C), 64);
    EXPECT_EQ(byte(0x25), 2);
    EXPECT_EQ(byte(0x13), 0);
    // 0xECF2 without the action bits and bit 7, kept by 0x137D, plus bit 8.
    EXPECT_EQ(word(0x22), 0x0170);
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(byte(0x39), 180);
    EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
}

// Because the decrement comes before the test, 0 turns into 255 and a long wait begins instead of
// an immediate hand-back.
TEST_F(timed_hand_back, a_count_of_0_wraps_and_waits)
{
    start_in(0x057C04);
    set_byte(0x34, 0);
    frames();
    EXPECT_EQ(byte(0x34), 255);
    EXPECT_EQ(byte(0x31), 5);
    EXPECT_EQ(state(), state_of(0x057C04));
}

using goal_walks = states_057b3e_test;

TEST_F(goal_walks, the_walk_to_320_starts_with_the_aim_byte_at_40_and_waits_in_the_next_state)
{
    start_in(0x057C54, 200);
    frames();
    EXPECT_EQ(state(), state_of(0x057C88));
    EXPECT_EQ(body_pose(), script_pose(10));
    EXPECT_EQ(upper_pose(), script_pose(9));
    EXPECT_EQ(byte(0x0B), 0);
    EXPECT_EQ(byte(0x26), 64);
    // Decimal 40 (0x28) is a different value from the direction's 64 (0x40) above. The same pair
    // is written again when the rider sets off after the special object has gone.
    EXPECT_EQ(byte(0x80 + 0x4C), 40);
    EXPECT_EQ(word(0x80 + 0x2C), 320);
    EXPECT_EQ(word(0x78), 0x0200);
}

TEST_F(goal_walks, at_the_goal_the_rider_rises_20_into_pose_33_and_starts_the_object_script)
{
    // Starting on the goal itself takes the rider through the start and the arrival in one frame,
    // so 0x057C88 is never seen as a resting state here.
    start_in(0x057C54, 320);
    frames();
    EXPECT_EQ(state(), state_of(0x057CD0));
    EXPECT_EQ(word(0x78), 0);
    // y goes from 100 to 80 while the height offset goes from -33 to -13, so their sum stays 67.
    // Changing one without the other would shift the point that the offset marks.
    EXPECT_EQ(word(0x54), 80);
    EXPECT_EQ(word(0x80 + 0x2E), uint16_t(-13));
    EXPECT_EQ(body_pose(), 33);
    EXPECT_EQ(byte(0x17), 0xFF);
    EXPECT_EQ(byte(0x34), 6);
    EXPECT_EQ(long_at(0x44), goal_pose_script);
    EXPECT_EQ(byte(0x3A), 0);
    // Six frames in the count, then the walk to the kind's goal.
    frames(5);
    EXPECT_EQ(state(), state_of(0x057CD0));
    frames();
    EXPECT_EQ(state(), state_of(0x057CDC));
}

struct goal_case {
    uint8_t kind;
    int16_t x;
    uint8_t flip;
    uint8_t angle;
    uint16_t speed;
    bool at_goal;
};

// The side is chosen by an unsigned comparison. In the last row x -10 is 0xFFF6, which is above
// the goal 240, so the rider walks left, away from it.
TEST_F(goal_walks, the_walk_to_the_kinds_goal_goes_right_when_the_goal_is_not_below_x)
{
    // Goals: kind 0 at 240, kind 2 at 120.
    for (const goal_case c : {goal_case{0, 240, 0x00, 64, 0x0200, true}, goal_case{0, 300, 0x10, 192, 0xFE00, false},
                              goal_case{0, 100, 0x00, 64, 0x0200, false}, goal_case{2, 200, 0x10, 192, 0xFE00, false},
                              goal_case{0, -10, 0x10, 192, 0xFE00, false}}) {
        SCOPED_TRACE(c.x);
        start_in(0x057CDC, c.x, 80, c.kind);
        set_word(0x80 + 0x2E, uint16_t(-13));
        // The flip starts as the opposite of the expected one, so the state has to write it in
        // every row for the check to hold.
        set_byte(0x0B, uint8_t(c.flip ^ 0x10));
        frames();
        EXPECT_EQ(word(0x80 + 0x2C), rider_goal_x_of_kind[c.kind]);
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(byte(0x26), c.angle);
        EXPECT_EQ(byte(0x80 + 0x4C), c.angle);
        // The height offset back at rest moves y down by the 20 it had.
        if (c.at_goal) {
            // The row that begins on its goal passes the walking state within the frame and ends
            // in the pose: y 80 with offset -13 gives the same sum, 67, as y 100 with -33 in the
            // other branch.
            EXPECT_EQ(state(), state_of(0x057D72));
            EXPECT_EQ(word(0x78), 0);
            EXPECT_EQ(word(0x54), 80);
            EXPECT_EQ(word(0x80 + 0x2E), uint16_t(-13));
            EXPECT_EQ(body_pose(), 33);
        } else {
            EXPECT_EQ(state(), state_of(0x057D3E));
            EXPECT_EQ(word(0x78), c.speed);
            EXPECT_EQ(word(0x54), 100);
            EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
            EXPECT_EQ(body_pose(), script_pose(10));
        }
    }
}

TEST_F(goal_walks, the_walk_on_waits_for_the_special_object_to_go)
{
    start_in(0x057D72, 240, 80);
    set_word(0x80 + 0x2E, uint16_t(-13));
    set_byte(0x0B, 0x10);
    frames(2);
    EXPECT_EQ(state(), state_of(0x057D72));
    EXPECT_EQ(word(0x54), 80);
    // A zero in the object's byte +0x02 is what ends the wait. On the next frame the pose is given
    // up and the walk to the right begins.
    write_sprite_byte(special_object + 0x02, 0);
    frames();
    EXPECT_EQ(state(), state_of(0x057DBA));
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
    EXPECT_EQ(byte(0x0B), 0);
    EXPECT_EQ(byte(0x26), 64);
    EXPECT_EQ(byte(0x80 + 0x4C), 40);
    EXPECT_EQ(word(0x78), 0x0200);
    EXPECT_EQ(body_pose(), script_pose(10));
    EXPECT_EQ(upper_pose(), script_pose(9));
}

TEST_F(goal_walks, a_special_object_pointer_of_0_reads_the_programs_byte_and_goes_on)
{
    start_in(0x057D72, 240, 80);
    // With the pointer at 0 the byte +0x02 is read from address 2 of the program image. It is not
    // 0, so the rider keeps waiting as if an object were there; the assertion below secures that
    // condition.
    write_work_long(script_pointer_106158, 0);
    ASSERT_NE(program.image[0x000002], 0); // the reset stack pointer's byte
    frames(2);
    EXPECT_EQ(state(), state_of(0x057D72));
    EXPECT_EQ(word(0x54), 80);
}

// The whole walk through the dispatcher, the player routine's x step stood in
// by adding the speed: to 320, the pose and its count, back to kind 1's goal
// at 260, the wait for the special object, and the walk to the edge.
TEST_F(goal_walks, the_scene_walks_to_320_back_to_the_goal_and_on_to_the_edge)
{
    start_in(0x057C54, 300, 100, 1);
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            frames();
            // The cast keeps the sign through the shift: 0xFE00 gives -2, where an unsigned shift
            // would give 254. The move comes after the frame, so a state sees the new x one frame
            // later.
            set_word(0x50, uint16_t(word(0x50) + (int16_t(word(0x78)) >> 8)));
        }
    };
    // 318 is within the goal's window (-2 to +1).
    step(9);
    EXPECT_EQ(word(0x50), 318);
    EXPECT_EQ(state(), state_of(0x057C88));
    step(1);
    EXPECT_EQ(state(), state_of(0x057CD0));
    EXPECT_EQ(body_pose(), 33);
    EXPECT_EQ(word(0x54), 80);
    step(6);
    EXPECT_EQ(state(), state_of(0x057CDC));
    step(1);
    EXPECT_EQ(state(), state_of(0x057D3E));
    EXPECT_EQ(word(0x54), 100);
    EXPECT_EQ(byte(0x0B), 0x10);
    // The frame before has already moved x from 318 to 316, and 28 more moves of -2 reach 260. On
    // the way 262 does not stop the walk, being 2 above the goal and outside the window.
    step(28);
    EXPECT_EQ(word(0x50), 260);
    EXPECT_EQ(state(), state_of(0x057D3E));
    step(1);
    EXPECT_EQ(state(), state_of(0x057D72));
    EXPECT_EQ(word(0x54), 80);
    step(3);
    EXPECT_EQ(state(), state_of(0x057D72));
    write_sprite_byte(special_object + 0x02, 0);
    step(1);
    EXPECT_EQ(state(), state_of(0x057DBA));
    // The frame that ended the wait moved x to 262, so 85 moves of 2 reach 432. The edge is then
    // noticed on the following frame.
    step(85);
    EXPECT_EQ(word(0x50), 432);
    EXPECT_EQ(state(), state_of(0x057DBA));
    step(1);
    EXPECT_EQ(state(), 40);
}

} // namespace
