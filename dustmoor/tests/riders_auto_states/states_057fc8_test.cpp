// The climb's take-off, the launch and land jumps, the timed end of the
// sequence, the walks off to x 192 and x 160, and the ground step with its
// kind-dependent count.
#include "dustmoor/tests/riders_auto_states/states_057b3e_fixture.h"

namespace {

using climbs = states_057b3e_test;

TEST_F(climbs, the_take_off_runs_the_climb_launch)
{
    start_in(0x057FC8);
    frames();
    EXPECT_EQ(calls_named("launch_player_upward"),
              (std::vector<logged_call>{{"launch_player_upward", main, 0}}));
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

// This is the case of vertical speed 0, between the rise and the fall of the next test. The script
// is restarted without any terrain step, so the rider stays in this state until the speed turns
// negative.
TEST_F(climbs, at_the_top_of_the_jump_body_script_3_is_started_again_every_frame)
{
    start_in(0x057FD4);
    // The 5 is set once, before the loop: the first frame has to bring it back to 0, and the later
    // frames show that the repeated restart holds it there.
    set_byte(0x24, 5);
    for (int frame = 0; frame < 3; ++frame) {
        set_word(0x80 + 0x6C, 0);
        frames();
        EXPECT_EQ(body_pose(), script_pose(3));
        EXPECT_EQ(byte(0x24), 0);
        EXPECT_EQ(byte(0x06), 8);
    }
    EXPECT_EQ(state(), state_of(0x057FD4));
    EXPECT_TRUE(calls_named("move_player_on_terrain").empty());
}

TEST_F(climbs, rising_does_nothing_and_falling_lands_knocked_down_on_the_terrain)
{
    start_in(0x057FD4);
    set_word(0x7C, 0x0200);
    // 0x20 must survive the rising frame, whereas at speed 0 the same state writes 8 to this byte.
    set_byte(0x06, 0x20);
    frames();
    EXPECT_EQ(byte(0x06), 0x20);
    EXPECT_TRUE(call_names().empty());

    // The fall is held to 0xFA00 as it is above the carrier, and without contact the state does
    // not change. The landing plays the same sound code 16 but leads to state 78 instead of 72.
    set_word(0x7C, 0xF000);
    frames();
    EXPECT_EQ(word(0x7C), 0xFA00);
    EXPECT_EQ(state(), state_of(0x057FD4));
    touch_ground_on_move();
    frames();
    EXPECT_EQ(state(), 78);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{16});
}

TEST_F(climbs, the_count_ends_the_sequence)
{
    start_in(0x058018);
    // The first frame counts 2 down to 1 and marks the record. The second reaches 0 and ends the
    // automatic routine, with +0x31 going from 5 to 3.
    set_byte(0x34, 2);
    frames();
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
    EXPECT_EQ(byte(0x31), 5);
    frames();
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(byte(0x6C), 1);
    // The end of the sequence takes the mark off again.
    EXPECT_EQ(byte(0x02) & 0x7F, 0x11);
}

using walks_off = states_057b3e_test;

struct walk_case {
    int16_t x;
    bool jumps;
    int16_t x_after;
};

// x 189 is 3 short of 192 and stays, while 188 is 4 short and is moved to it. -5 also counts as
// below 192, so this comparison is signed, unlike the one at the screen's right edge.
TEST_F(walks_off, the_walk_left_jumps_into_control_below_192)
{
    // quirk: an x within 3 of 192 is left where it is; a negative x goes to 192.
    for (const walk_case c : {walk_case{190, true, 190}, walk_case{189, true, 189}, walk_case{188, true, 192},
                              walk_case{100, true, 192}, walk_case{-5, true, 192}, walk_case{192, false, 192},
                              walk_case{250, false, 250}}) {
        SCOPED_TRACE(c.x);
        start_in(0x058076, c.x);
        set_word(0x78, 0);
        frames();
        EXPECT_EQ(word(0x50), uint16_t(c.x_after));
        EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
        if (!c.jumps) {
            EXPECT_EQ(word(0x78), 0xFE00);
            EXPECT_EQ(byte(0x31), 5);
            // Walking sets the speed to the left but leaves the flip byte at 0; it becomes 0x10
            // with the jump.
            EXPECT_EQ(byte(0x0B), 0);
            continue;
        }
        EXPECT_EQ(byte(0x31), 3);
        EXPECT_EQ(byte(0x0B), 0x10);
        EXPECT_EQ(word(0x78), 0xFE00);
        EXPECT_EQ(word(0x7C), 0x0600);
    }
}

// The mirror case: 163 is within 3 of 160 and stays, 164 and 200 are set back to 160, and 159
// walks on. -5 is below 160 as a signed value, so it walks on too.
TEST_F(walks_off, the_walk_right_jumps_on_from_160)
{
    for (const walk_case c : {walk_case{163, true, 163}, walk_case{164, true, 160}, walk_case{200, true, 160},
                              walk_case{160, true, 160}, walk_case{159, false, 159}, walk_case{-5, false, -5}}) {
        SCOPED_TRACE(c.x);
        start_in(0x0580BE, c.x);
        set_byte(0x0B, 0x10);
        frames();
        // The word reads back unsigned, so -5 appears as 0xFFFB and the expected value has to be
        // cast to match.
        EXPECT_EQ(word(0x50), uint16_t(c.x_after));
        EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
        // +0x31 stays 5 whether the rider jumps or not: this jump leads on to state 82 within the
        // sequence, while the one on the walk left gives control back with 3.
        EXPECT_EQ(byte(0x31), 5);
        if (!c.jumps) {
            EXPECT_EQ(word(0x78), 0x0200);
            EXPECT_EQ(state(), state_of(0x0580BE));
            EXPECT_EQ(byte(0x0B), 0x10);
            continue;
        }
        EXPECT_EQ(state(), 82);
        EXPECT_EQ(byte(0x0B), 0);
        EXPECT_EQ(word(0x78), 0x0180);
        EXPECT_EQ(word(0x7C), 0x0600);
    }
}

TEST_F(walks_off, the_timed_high_jump_and_the_fall_that_lands_on_83)
{
    start_in(0x058104);
    set_byte(0x34, 2);
    frames();
    EXPECT_TRUE(call_names().empty());
    frames();
    EXPECT_EQ(call_names().front(), "move_player_on_terrain");
    EXPECT_EQ(state(), 82);
    EXPECT_EQ(word(0x7C), 0x0600);
    EXPECT_EQ(word(0x7E), 0xFFC0);

    start_in(0x05812A);
    // A speed of 0 does not yet count as falling here, so no call may be logged. 0xFF00, the
    // smallest whole step down, starts the terrain step.
    set_word(0x7C, 0);
    frames();
    EXPECT_TRUE(call_names().empty());
    set_word(0x7C, 0xFF00);
    frames();
    EXPECT_EQ(state(), state_of(0x05812A));
    touch_ground_on_move();
    frames();
    EXPECT_EQ(state(), 83);
    EXPECT_EQ(word(0x7C), 0);
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

TEST_F(walks_off, the_count_lets_go_of_the_carrier_and_resets_the_body)
{
    start_in(0x058158);
    set_byte(0x34, 2);
    set_byte(0x13, 3);
    set_byte(0x12, 2);
    set_byte(0x80 + 0x40, 0xFF);
    set_word(0x80 + 0x2E, 0xFFF0);
    // The flags left, 0x9379, are those of the ride's release, 0x937D, with bit 2 cleared as well.
    set_word(0x22, 0xFFFF);
    frames();
    EXPECT_EQ(state(), state_of(0x058158));
    EXPECT_EQ(byte(0x13), 3);
    frames();
    EXPECT_EQ(state(), state_of(0x058184));
    EXPECT_EQ(byte(0x13), 0);
    EXPECT_EQ(byte(0x12), 0);
    EXPECT_EQ(byte(0x80 + 0x40), 0x80);
    EXPECT_EQ(word(0x22), 0x9379);
    EXPECT_EQ(word(0x80 + 0x2E), 0xFFDF);
    EXPECT_EQ(body_pose(), 1);
    // The next state only marks the record.
    frames(2);
    EXPECT_EQ(state(), state_of(0x058184));
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

using ground_step = states_057b3e_test;

TEST_F(ground_step, ground_code_1_sets_the_kinds_count_and_both_speeds)
{
    // The count grows by 8 for each kind: 144 + 8 x kind, so kind 3 gets 168.
    for (const auto& [kind, count] : {std::pair<uint8_t, uint8_t>{0, 144}, {1, 152}, {2, 160}, {3, 168}}) {
        SCOPED_TRACE(int(kind));
        start_in(0x05818C, 200, 100, kind);
        set_word(0x80 + 0x2E, uint16_t(-30));
        // The low byte 1 is the ground code that sets the count and speeds. The -3 is the height
        // step, taking y from 100 to 97.
        probe_answer = ground(0x0901, -3);
        frames();
        EXPECT_EQ(byte(0x34), count);
        EXPECT_EQ(word(0x78), 0x0180);
        EXPECT_EQ(word(0x7C), 0x0180);
        EXPECT_EQ(state(), state_of(0x05818C) + 1);
        EXPECT_EQ(word(0x54), 97);
        // Bits 8 and 11 of the result word: priority 2, sprite byte 8.
        EXPECT_EQ(byte(0x38), 2);
        EXPECT_EQ(byte(0x06), 8);
        EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
    }
}

TEST_F(ground_step, other_ground_only_steps_and_no_ground_leaves_y)
{
    struct step_case {
        bool contact;
        uint16_t result;
        uint16_t y;
        uint8_t priority;
        uint8_t sprite_byte;
    };
    for (const step_case c : {step_case{true, 0x0003, 104, 1, 0x20}, step_case{true, 0x0812, 104, 1, 8},
                              step_case{false, 0x0100, 100, 2, 0x20}}) {
        SCOPED_TRACE(c.result);
        start_in(0x05818C);
        // 9 is none of the kinds' counts, so finding it again shows that the count was not set.
        set_byte(0x34, 9);
        probe_answer = ground(c.result, 4);
        // Contact is overridden after ground() has filled in the rest. In the row without contact
        // y stays 100, yet bit 8 of 0x0100 still gives priority 2, so the result word is used even
        // then.
        probe_answer.contact = c.contact;
        frames();
        EXPECT_EQ(word(0x54), c.y);
        EXPECT_EQ(byte(0x34), 9);
        EXPECT_EQ(state(), state_of(0x05818C));
        EXPECT_EQ(byte(0x38), c.priority);
        EXPECT_EQ(byte(0x06), c.sprite_byte);
    }
}

TEST_F(ground_step, the_probe_takes_the_dispatchers_index_as_its_flag_byte)
{
    start_in(0x05818C);
    set_word(0x80 + 0x2E, uint16_t(-33));
    frames();
    // State 85 from the automatic dispatch: 4 x 85 = 0x154, low byte 0x54.
    EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{probe_argument(0x54, 0, -33)});

    // The same routine is now reached through the kind state dispatcher, which needs its two
    // tables and the kind state number in the auxiliary part. Nothing but the flag byte of the
    // probe differs, 0x24 against 0x54.
    start(3, 0);
    set_long(0x4C, auto_057b3e_pose_table);
    set_long(0x80 + 0x24, auto_057b3e_script_table);
    set_byte(0x80 + 0x4D, kind_state_05818c);
    run_player_kind_state(main);
    // Kind state 9: 4 x 9 = 0x24.
    EXPECT_EQ(arguments_of("probe_terrain_8"), std::vector<uint32_t>{probe_argument(0x24, 0, -33)});
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

// Through the dispatcher from the timed high jump: the fall, the landing on
// the carrier, the ride with it and the release when the camera gets there.
TEST_F(ground_step, the_carrier_scene_jumps_lands_rides_and_lets_go)
{
    // The rider starts 30 right of and 10 below the carrier at 100, 50. These differences are
    // stored at the landing and later turn the carrier's 104 into x 134.
    start_in(0x057E94, 130, 60);
    write_sprite_word(carrier + 0x0C, 100);
    write_sprite_word(carrier + 0x08, 50);
    write_work_word(map_scroll_x, 1900);
    set_byte(0x34, 1);
    frames();
    ASSERT_EQ(state(), 71);
    // The player routine's gravity stood in: the speed turns negative.
    set_word(0x7C, 0xFF00);
    frames();
    EXPECT_EQ(state(), 71);
    touch_ground_on_move();
    frames();
    ASSERT_EQ(state(), 72);
    EXPECT_EQ(byte(0x80 + 0x42), 30);
    EXPECT_EQ(byte(0x80 + 0x43), 10);
    // land_player_hard left its count of 2 in +0x34: the ride lets go of the
    // pose on the second frame and goes on following.
    EXPECT_EQ(byte(0x34), 2);
    write_sprite_word(carrier + 0x0C, 104);
    frames(2);
    EXPECT_EQ(state(), 73);
    EXPECT_EQ(word(0x50), 134);
    // The last two camera positions before the release: at 1966 the carrier is at 106 and the
    // rider at 136, at 1967 both are 1 further on. Only 1968 ends the following.
    for (uint16_t scroll = 1966; scroll < 1968; ++scroll) {
        write_work_word(map_scroll_x, scroll);
        write_sprite_word(carrier + 0x0C, uint16_t(scroll - 1860));
        frames();
        EXPECT_EQ(word(0x50), uint16_t(scroll - 1830));
        EXPECT_EQ(state(), 73);
    }
    write_work_word(map_scroll_x, 1968);
    frames();
    EXPECT_EQ(state(), 75);
    EXPECT_EQ(byte(0x02) & 0x7F, 0x13);
}

} // namespace
