// The automatic states 0x058206-0x058A02 one frame at a time through their
// dispatchers (or called directly where a test needs status bits that would
// hold the kind-state dispatch back), with the picked-player choice.
#include <functional>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/sequences/auto_state_setup.h"
#include "dustmoor/sequences/auto_states.h"
#include "dustmoor/tests/riders_auto_states/states_058206_fixture.h"

namespace {

using setup = std::function<void(states_058206_test&)>;

// Players 1-4 in play by the bits of `mask` (blocks 0-3), the others out.
void put_players(uint8_t mask)
{
    // Block n is player n + 1 and stands at x 200 + 10 * n, so mask 0b1010 puts players 2 and 4 in
    // play at x 210 and 230.
    for (uint32_t n = 0; n < 4; ++n) {
        if (mask & (1u << n))
            put_rider_in_play(n, 5, 0, int16_t(200 + 10 * n));
        else
            clear_player_block(n);
        // Byte 0xFF of the head gets the block's number for players in and out of play alike, and
        // only after the branch, so that neither setting up nor clearing the block can overwrite
        // it.
        write_sprite_byte(player_heads[n] + 0x80 + 0x7F, uint8_t(n));
    }
}

// The ground probe's answer at the rider (dx 0) and 8 pixels to its left.
setup terrain(terrain_probe_result under, terrain_probe_result ahead)
{
    // Both lambdas capture by value: the inner one stays in terrain_for_test after the setup has
    // returned and needs its own copies of the two answers. Any dx other than -8 counts as under
    // the rider.
    return [=](states_058206_test&) {
        terrain_for_test = [=](uint32_t, int16_t dx, int16_t, bool plain) {
            if (plain)
                return ground_answer(false);
            return dx == -8 ? ahead : under;
        };
    };
}

// Writes the whole byte, so the other bits of the scroll mode become 0 along with the choice of
// bit 5.
void scene_walk_goes_on(bool on) { write_work_byte(scroll_mode_106119, on ? 0x20 : 0x00); }

} // namespace

// One choice of a player: a forced bit comes before the players in play, and among several bits
// the lowest wins.
struct pick_case {
    const char* name;
    uint8_t forced; // bounty_winner
    uint8_t in_play; // blocks in play, bit n = block n
    uint32_t rider;  // the block the state runs for
    uint8_t picked;
    bool marked;
};

// The returned number is the block plus 1, while the mark in aux byte 0x41 is set only if the
// chosen block is the one the state runs for. With blocks 1 and 3 in play the answer is 2 for both
// riders, but only block 1 gets marked.
TEST_F(states_058206_test, mark_picked_player_takes_the_forced_player_or_the_first_in_play)
{
    const pick_case cases[] = {
        {"players 2 and 4 in play: player 2, on its rider", 0x00, 0b1010, 1, 2, true},
        {"players 2 and 4 in play: player 4's rider is not marked", 0x00, 0b1010, 3, 2, false},
        {"bit 2 forces player 3 though not in play: nobody marked", 0x04, 0b0001, 0, 3, false},
        {"bits 0 and 3: bit 0 wins", 0x09, 0b1000, 3, 1, false},
        {"bit 3 forces player 4 on its rider", 0x08, 0b1111, 3, 4, true},
        {"bits 4-7 force nobody", 0xF0, 0b0100, 2, 3, true},
    };
    for (const pick_case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        put_players(c.in_play);
        write_work_byte(bounty_winner, c.forced);
        // Kind state 9 is a value the routine has no reason to write here, so finding it again
        // afterwards shows that a successful pick leaves the index alone.
        for (uint32_t n = 0; n < 4; ++n)
            set_aux_byte(0x4D, 9, head(n));
        EXPECT_EQ(mark_picked_player(head(c.rider)), c.picked);
        // Looks at all four blocks, so a mark put on the picked player instead of on the running
        // rider would show up.
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(aux_byte(0x41, head(n)), n == c.rider && c.marked ? 1 : 0) << "block " << n;
        EXPECT_EQ(kind_state(head(c.rider)), 9);
    }
}

TEST_F(states_058206_test, mark_picked_player_with_nobody_in_play_gives_0_and_kind_state_6)
{
    start();
    put_players(0);
    // Starts from 9 so that the 6 expected below must have been written by the routine.
    set_aux_byte(0x4D, 9);
    EXPECT_EQ(mark_picked_player(main), 0);
    EXPECT_EQ(aux_byte(0x41), 0);
    EXPECT_EQ(kind_state(), 6);
}

TEST_F(states_058206_test, state_058206_probes_the_ground_each_frame_and_ends_the_sequence_at_its_countdown)
{
    start(5, state_walk_end, 200, 100);
    // A countdown of 2 gives one frame that goes on and one that ends: 2 to 1 in the first call, 1
    // to 0 in the second.
    set_byte(0x34, 2);
    set_word(0x78, 0x0100);
    write_work_byte(scroll_mode_106118, 0x30);
    terrain_for_test = [](uint32_t, int16_t, int16_t, bool plain) {
        // 0x0900 has bits 8 and 11 set, which the state spreads over bytes 0x38 and 0x06. The
        // height 3 is added to y on each frame, the ending one included: 100, 103, 106.
        return plain ? ground_answer(false) : ground_answer(true, 0x0900, 3);
    };
    run_player_auto_state(main);
    EXPECT_EQ(word(0x54), 103);
    EXPECT_EQ(byte(0x02) & 0x02, 0x02);
    EXPECT_EQ(byte(0x38), 2) << "bit 8 of the probe's word";
    EXPECT_EQ(byte(0x06), 8) << "bit 11 of the probe's word";
    EXPECT_EQ(byte(0x31), 5);
    EXPECT_EQ(word(0x78), 0x0100);

    run_player_auto_state(main);
    EXPECT_EQ(word(0x54), 106);
    // Only bit 4 of 0x30 is taken away at the end; bit 5 stays.
    EXPECT_EQ(read_work_byte(scroll_mode_106118), 0x20);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(byte(0x02) & 0x02, 0) << "the sequence's end clears it again";
    EXPECT_EQ(word(0x78), 0);
}

TEST_F(states_058206_test, state_05823a_without_the_scene_walk_hands_the_rider_back)
{
    start(5, state_walk_setup);
    scene_walk_goes_on(false);
    // Of 0x20C7 only bit 6 passes both masks, and bit 8 is then set on top, which gives 0x0140.
    // The start value has bits on both sides of the masks so that a missing AND would change the
    // result.
    set_word(0x22, 0x20C7);
    set_word(0x78, 0x0100);
    run_player_auto_state(main);
    EXPECT_EQ(byte(0x31), 3);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(word(0x22), 0x0140) << "(0x20C7 AND 0xDF78 AND 0x0178) OR 0x0100";
    EXPECT_EQ(byte(0x6C), 1);
    EXPECT_EQ(word(0x78), 0);
    // The state gives up before it looks at the ground, so the log must hold no probe.
    EXPECT_TRUE(calls_named("probe_terrain_8").empty());
}

// Sets up the walk with and without a stance (byte 0x2C). Movement, facing and status come out the
// same both ways; only the upper pose differs, as a stance keeps start_player_upper_pose from
// being called.
TEST_F(states_058206_test, state_05823a_sets_the_walk_left_up)
{
    for (const bool in_stance : {false, true}) {
        SCOPED_TRACE(in_stance ? "in a stance" : "no stance");
        start(5, state_walk_setup, 200, 100);
        scene_walk_goes_on(true);
        set_word(0x22, 0x0101);
        set_word(0x36, 0xC123);
        set_byte(0x2C, in_stance ? 1 : 0);
        terrain_for_test = [](uint32_t, int16_t, int16_t, bool plain) {
            // A result of 1 makes the ground a slope, and the height -2 lifts y from 100 to 98.
            return plain ? ground_answer(false) : ground_answer(true, 0x0001, -2);
        };
        run_player_auto_state(main);
        EXPECT_EQ(byte(0x0B), 0x10);
        EXPECT_EQ(byte(0x25), 6);
        EXPECT_EQ(byte(0x26), 0xC0);
        EXPECT_EQ(aux_byte(0x4C), 0xC0);
        EXPECT_EQ(word(0x78), 0xFE80);
        EXPECT_EQ(byte(0x35), state_walk_left);
        EXPECT_EQ(byte(0x12), 7);
        EXPECT_EQ(word(0x22), 0x8080) << "(0x0101 OR 0x8080) AND 0xDEFE";
        EXPECT_EQ(word(0x36), 0x0103) << "bits 4-5 by the dispatch, 14-15 by the state";
        EXPECT_EQ(word(0x54), 98);
        // The x speed is 0xFE80, or -0x180 signed; only its high byte 0xFE is copied, over a y
        // speed whose low byte is 0, hence 0xFE00 and not 0xFE80.
        EXPECT_EQ(word(0x7C), 0xFE00) << "on a slope the y speed's high byte takes the x speed's";
        EXPECT_EQ(arguments_of("start_player_pose"), std::vector<uint32_t>{0});
        if (in_stance) {
            EXPECT_EQ(byte(0x75), 5) << "action 8, then the stance pose's own";
            EXPECT_TRUE(calls_named("start_player_upper_pose").empty());
        } else {
            EXPECT_EQ(arguments_of("start_player_upper_pose"), std::vector<uint32_t>{36});
        }
    }
}

// One frame of the walk to the left. For state 89 the test leaves the loop body early, so the
// speed and y columns of those rows are not compared.
struct walk_left_case {
    const char* name;
    int16_t x;
    bool goes_on; // bit 5 of scroll_mode_106119
    setup ground;
    uint8_t routine, state;
    uint16_t x_speed, y_speed, y;
};

TEST_F(states_058206_test, state_0582d8_walks_left_to_x_160)
{
    const terrain_probe_result flat = ground_answer(true), none = ground_answer(false);
    // The rows run through the decisions at the limit of x 160: 159 stops, 160 still walks. -5
    // read as unsigned would be 65531 and walk on, so that row holds the comparison to signed
    // numbers. Bit 5 decides only whether the sequence ends: without it a rider at x 200 is handed
    // back to routine 3 although the ground would let him walk.
    const walk_left_case cases[] = {
        {"x 159 stops and, without bit 5, ends the sequence", 159, false, terrain(flat, flat), 3, 0, 0, 0, 100},
        {"a negative x stops: the signed test comes first", -5, true, terrain(flat, flat), 5, 87, 0, 0, 100},
        {"x 160 walks on", 160, true, terrain(flat, flat), 5, 87, 0xFE80, 0, 100},
        {"a slope under it: y speed too", 200, true, terrain(ground_answer(true, 1, 2), flat), 5, 87, 0xFE80, 0xFE80,
         102},
        {"a step ahead stops; bit 5 keeps the state", 200, true, terrain(flat, ground_answer(true, 3)), 5, 87, 0, 0,
         100},
        {"no ground ahead: a side jump, state 89", 200, true, terrain(flat, none), 5, 89, 0, 0, 100},
        {"no ground under: a side jump too", 200, true, terrain(none, flat), 5, 89, 0, 0, 100},
        {"walking without bit 5: the sequence ends", 200, false, terrain(flat, flat), 3, 0, 0, 0, 100},
    };
    for (const walk_left_case& c : cases) {
        SCOPED_TRACE(c.name);
        start(5, state_walk_left, c.x, 100);
        scene_walk_goes_on(c.goes_on);
        // Both speeds start at values that no row expects, so a 0 or 0xFE80 afterwards must have
        // been written by the state.
        set_word(0x78, 0x0100);
        set_word(0x7C, 0x0040);
        c.ground(*this);
        run_player_auto_state(main);
        EXPECT_EQ(byte(0x31), c.routine);
        EXPECT_EQ(byte(0x35), c.state);
        // A side jump sets speeds of its own, so here only the status bits 15 and 1 and the
        // cleared flip are checked.
        if (c.state == 89) {
            EXPECT_EQ(word(0x22) & 0x8002, 0x8002) << "in the air, out of control";
            EXPECT_EQ(byte(0x0B), 0);
            continue;
        }
        EXPECT_EQ(word(0x78), c.x_speed);
        EXPECT_EQ(word(0x7C), c.y_speed);
        EXPECT_EQ(word(0x54), c.y);
    }
}

TEST_F(states_058206_test, state_058380_at_its_countdown_runs_the_walk_of_state_87_in_the_same_frame)
{
    start(5, state_walk_delay, 200, 100);
    scene_walk_goes_on(true);
    // Countdown 2 again: the first frame only waits, without speed or probe, and the second
    // reaches 0, changes to the walk state and already walks.
    set_byte(0x34, 2);
    set_byte(0x12, 3);
    set_word(0x22, 0xFDFF);
    run_player_auto_state(main);
    EXPECT_EQ(byte(0x35), state_walk_delay);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_TRUE(calls_named("probe_terrain_8").empty());

    run_player_auto_state(main);
    EXPECT_EQ(byte(0x35), state_walk_left);
    EXPECT_EQ(byte(0x12), 0);
    // 0xFDFF sets all bits but bit 9, and the check demands only that nothing outside 0x9279 is
    // left. It does not ask which bits inside the mask survive, since the walk that runs in the
    // same frame may change them.
    EXPECT_EQ(word(0x22) & ~0x9279, 0);
    EXPECT_EQ(word(0x78), 0xFE80) << "the walk ran";
    EXPECT_EQ(byte(0x31), 5);
}

TEST_F(states_058206_test, state_0583e0_waits_for_the_mount_height_then_poses_114_and_starts_the_script)
{
    struct height_case {
        uint16_t y;
        bool goes;
    };
    // The height is compared unsigned, and equality is enough: 119 waits for 120, 120 goes, and
    // 0xFFFF goes because it counts as 65535. As a signed number it would be -1 and would wait.
    for (const height_case c : {height_case{119, false}, {120, true}, {0xFFFF, true}}) {
        SCOPED_TRACE(c.y);
        start(5, state_mount_height, 200, int16_t(c.y));
        set_aux_word(0x2C, 120);
        set_byte(0x0B, 0x10);
        // Speeds and flip are set beforehand so that the waiting row shows them untouched and the
        // other rows show them cleared.
        set_word(0x78, 0x0100);
        set_word(0x7C, 0x0100);
        run_player_auto_state(main);
        EXPECT_EQ(byte(0x35), c.goes ? state_scene_object : state_mount_height);
        EXPECT_EQ(word(0x78), c.goes ? 0 : 0x0100);
        EXPECT_EQ(byte(0x0B), c.goes ? 0 : 0x10);
        EXPECT_EQ(long_at(0x44), c.goes ? mount_wait_script : 0);
        EXPECT_EQ(arguments_of("start_player_pose"), c.goes ? std::vector<uint32_t>{114} : std::vector<uint32_t>{});
        EXPECT_EQ(calls_named("reapply_saved_pose_blink").size(), c.goes ? 1u : 0u);
    }
}

TEST_F(states_058206_test, state_058420_waits_for_the_scene_object_state_4)
{
    for (const uint8_t object_state : {3, 4, 9}) {
        SCOPED_TRACE(int(object_state));
        start(5, state_scene_object);
        put_special_object(100, object_state);
        run_player_auto_state(main);
        // The state asks for 4 or more, not for exactly 4; the row with 9 would wait forever under
        // an equality test.
        const bool goes = object_state >= 4;
        EXPECT_EQ(byte(0x35), goes ? state_hand_back : state_scene_object);
        EXPECT_EQ(arguments_of("reapply_player_pose_default"), goes ? std::vector<uint32_t>{69} : std::vector<uint32_t>{});
        EXPECT_EQ(arguments_of("reapply_saved_pose_plain"), goes ? std::vector<uint32_t>{370} : std::vector<uint32_t>{});
    }
}

TEST_F(states_058206_test, state_058420_with_no_scene_object_reads_the_program_byte_and_goes_on)
{
    for (const uint8_t program_byte : {1, 4}) {
        SCOPED_TRACE(int(program_byte));
        // With the pointer at 0 the object's state byte is read from offset 0x31 of the program
        // itself, so the value there decides: 1 waits, 4 goes on. There is no separate way out for
        // a missing object.
        put_bytes(program, 0x31, {program_byte});
        start(5, state_scene_object);
        write_work_long(script_pointer_106158, 0);
        run_player_auto_state(main);
        EXPECT_EQ(byte(0x35), program_byte >= 4 ? state_hand_back : state_scene_object);
    }
}

// The conditions for starting the walk: no action may be running, and in stage 5 the special
// object's phase must have reached 2.
struct walk_to_horse_case {
    const char* name;
    uint8_t stage;
    uint8_t action;
    bool object; // the special object in script_pointer_10615c, else 0 there
    uint8_t phase; // its +0x73, or the program byte 0x73 with no object
    bool walks;
};

TEST_F(states_058206_test, state_0585e4_starts_the_walk_to_the_horse_once_the_action_and_the_stage_5_object_allow)
{
    const walk_to_horse_case cases[] = {
        {"an action running", 1, 2, true, 0, false},
        {"stage 1", 1, 0, true, 0, true},
        {"stage 5, object phase 1", 5, 0, true, 1, false},
        {"stage 5, object phase 2", 5, 0, true, 2, true},
        {"stage 5, no object: program byte 1", 5, 0, false, 1, false},
        {"stage 5, no object: program byte 2 and no stop", 5, 0, false, 2, true},
    };
    for (const walk_to_horse_case& c : cases) {
        SCOPED_TRACE(c.name);
        // When there is an object the program byte is set to 0, so a phase of 2 can come only from
        // the object and not from the read at address 0.
        put_bytes(program, 0x73, {c.object ? uint8_t(0) : c.phase});
        put_bytes(program, 0x50, {0x01, 0x00}); // no object's x: 256, no stage-5 mirror
        start(5, 0, 200, 100);
        write_work_byte(stage_number, c.stage);
        if (c.object)
            put_special_object(300, 0, c.phase);
        else
            write_work_long(script_pointer_10615c, 0);
        set_byte(0x75, c.action);
        run_kind_state(0x0585E4);
        EXPECT_EQ(kind_state(), c.walks ? kind_index_of(0x0586BC) : kind_index_of(0x0585E4));
        if (!c.walks)
            continue;
        const uint16_t horse = sequence_horse_x_of(c.stage, 0);
        EXPECT_EQ(aux_word(0x2C), horse);
        // 0xFE00 is -0x200: the rider starts at x 200 and the target lies at a smaller x in each
        // row that walks.
        EXPECT_EQ(word(0x78), 0xFE00) << "the horse lies to the left";
        EXPECT_EQ(byte(0x35), 0) << "player_state stays";
    }
}

TEST_F(states_058206_test, state_0586bc_at_the_target_hands_over_to_the_state_of_select_auto_state)
{
    struct arrival_case {
        uint8_t stage;
        int16_t x;
        uint8_t flip, kind_state;
    };
    // The facing on arrival depends on stage and x, not on the direction walked. All three walk
    // right, yet stage 1 turns the flip on at 288 and off at 287, while stage 5 leaves it off at
    // 288 and goes to kind state 13.
    for (const arrival_case c : {arrival_case{1, 288, 0x10, 5}, {1, 287, 0x00, 5}, {5, 288, 0x00, 13}}) {
        SCOPED_TRACE(testing::Message() << "stage " << int(c.stage) << " x " << c.x);
        start(3, 0, c.x, 100);
        write_work_byte(stage_number, c.stage);
        // The target is one pixel to the right of the rider, close enough for this frame to count
        // as the arrival.
        set_aux_word(0x2C, uint16_t(c.x + 1));
        set_word(0x78, 0x0200);
        set_word(0x22, 0x0081);
        run_kind_state(0x0586BC);
        EXPECT_EQ(kind_state(), c.kind_state);
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(word(0x78), 0);
        // Only bit 7 of 0x0081 is cleared.
        EXPECT_EQ(word(0x22), 0x0001);
        EXPECT_EQ(calls_named("reset_player_pose_with_height").size(), 1u);
    }
}

// A missing floor and a step of height 3 both lead to the jump, kind state 8; even ground lets the
// walk go on.
TEST_F(states_058206_test, state_0586bc_walks_on_over_ground_and_jumps_where_it_ends)
{
    struct ahead_case {
        const char* name;
        uint8_t flip;
        terrain_probe_result ahead;
        bool jumps;
        uint16_t x_speed;
        // Packed as the probe logs it, dx in the upper half and dy in the lower: 0xFFF8FFDF is dx
        // -8, dy -33.
        uint32_t probe_offsets;
    };
    const ahead_case cases[] = {
        {"ground ahead to the right", 0x00, ground_answer(true), false, 0x0200, 0x0008FFDF},
        {"nothing ahead to the left", 0x10, ground_answer(false), true, 0xFE00, 0xFFF8FFDF},
        {"a step ahead to the right", 0x00, ground_answer(true, 3), true, 0x0200, 0x0008FFDF},
    };
    for (const ahead_case& c : cases) {
        SCOPED_TRACE(c.name);
        start(3, 0, 200, 100);
        // 40 pixels away, so the arrival does not come into play.
        set_aux_word(0x2C, 240);
        set_byte(0x0B, c.flip);
        set_word(0x78, 0x0200);
        terrain_for_test = [&](uint32_t, int16_t, int16_t, bool) { return c.ahead; };
        set_aux_byte(0x4D, kind_index_of(0x0586BC));
        // Any value but 0 would do: the jump must reset it, the walk must leave it at 5.
        set_byte(0x35, 5);
        run_player_kind_state(main);
        EXPECT_EQ(calls_named("probe_terrain_8").front().argument, c.probe_offsets);
        EXPECT_EQ(kind_state(), c.jumps ? 8 : kind_index_of(0x0586BC));
        EXPECT_EQ(byte(0x35), c.jumps ? 0 : 5);
        // The speed goes in as 0x0200 for both directions; with the flip at 0x10 the state turns
        // it into 0xFE00.
        EXPECT_EQ(word(0x78), c.x_speed);
        if (c.jumps) {
            // 0x2182 is the complement of 0xDE7D, so these are just the bits that the mask takes
            // away: 13, 8, 7 and 1.
            EXPECT_EQ(word(0x22) & 0x2182, 0) << "AND 0xDE7D after the side jump";
        }
    }
}

// One kind state and the index expected after one frame; for a state that waits, this is its own
// index.
struct kind_step_case {
    const char* name;
    uint32_t routine;
    setup prepare;
    uint8_t next; // the kind-state index afterwards
};

TEST_F(states_058206_test, kind_states_wait_or_move_the_index_on)
{
    const auto at = [](uint32_t offset, uint8_t v) { return [=](states_058206_test& t) { t.set_byte(offset, v); }; };
    const auto aux_at = [](uint32_t offset, uint8_t v) {
        return [=](states_058206_test& t) { t.set_aux_byte(offset, v); };
    };
    const auto in_stage = [](uint8_t s) { return [=](states_058206_test&) { write_work_byte(stage_number, s); }; };
    const auto nothing = [](states_058206_test&) {};
    // Waiting and moving on stand side by side for most routines. 0x05898C shows the countdown: 2
    // becomes 1 and stays at index 10, 1 becomes 0 and goes to 11, and 0 wraps to 255 and stays,
    // so a countdown left at 0 costs 256 frames instead of none.
    const kind_step_case cases[] = {
        {"0x05855C in stage 7", 0x05855C, in_stage(7), 1},
        {"0x05855C in a stance", 0x05855C, at(0x2C, 1), 1},
        {"0x05855C", 0x05855C, nothing, 2},
        {"0x058850", 0x058850, nothing, 13},
        {"0x058864 without the start signal", 0x058864, nothing, 13},
        {"0x058864 with it", 0x058864, aux_at(0x54, 1), 14},
        {"0x058886 with the upper pose held", 0x058886, at(0x17, 2), 16},
        {"0x058886", 0x058886, nothing, 3},
        {"0x0588D6 with the upper pose held", 0x0588D6, at(0x17, 2), 15},
        {"0x0588D6", 0x0588D6, nothing, 16},
        {"0x05898C counting", 0x05898C, at(0x34, 2), 10},
        {"0x05898C at its countdown", 0x05898C, at(0x34, 1), 11},
        {"0x05898C from 0: the countdown wraps to 255", 0x05898C, at(0x34, 0), 10},
        {"0x0589B0 counting", 0x0589B0, at(0x34, 2), 11},
        {"0x0589B0 kind 0", 0x0589B0, at(0x34, 1), 12},
        {"0x0589E6 with the upper pose held", 0x0589E6, at(0x17, 1), 21},
        {"0x0589E6", 0x0589E6, nothing, 22},
        {"0x058A02 with the upper pose held", 0x058A02, at(0x17, 1), 22},
        {"0x058A02", 0x058A02, nothing, 6},
        {"0x05873C before the scene event", 0x05873C, nothing, 5},
        {"0x058936 before the object's state 4", 0x058936, [](states_058206_test&) { put_special_object(100, 3); }, 8},
        {"0x058936 with no object", 0x058936, [](states_058206_test&) { write_work_long(script_pointer_106158, 0); }, 8},
    };
    for (const kind_step_case& c : cases) {
        SCOPED_TRACE(c.name);
        start(3, 0);
        put_special_object(100, 0);
        write_work_byte(stage_number, 1);
        // Runs after the common setup so that a row can replace the object, the stage or a byte
        // that was just given its default.
        c.prepare(*this);
        run_kind_state(c.routine);
        EXPECT_EQ(kind_state(), c.next);
    }
}

// Each of these states first takes the default pose once and then its own.
TEST_F(states_058206_test, kind_states_of_the_act_take_their_poses)
{
    struct pose_case {
        uint32_t routine;
        const char* call;
        uint32_t argument;
    };
    const pose_case cases[] = {
        {0x058850, "reapply_saved_pose_plain", 73},
        {0x058864, "start_player_upper_pose", 45},
        {0x0588D6, "reapply_pose_by_flag", 0x006E0000},
        {0x05898C, "reapply_pose_by_flag", 0x006E0000},
        {0x0589E6, "reapply_pose_bit1", 19},
    };
    for (const pose_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        start(3, 0);
        // One setup opens the way for all five routines: the countdown of 1 runs out in this frame
        // and the start signal is given. Without them the waiting states would take no pose.
        set_byte(0x34, 1);
        set_aux_byte(0x54, 1);
        set_byte(0x2C, 1);
        set_byte(0x75, 4);
        run_kind_state(c.routine);
        EXPECT_EQ(calls_named("start_player_default_pose").size(), 1u);
        EXPECT_EQ(arguments_of(c.call), std::vector<uint32_t>{c.argument});
        if (c.routine == 0x058864) {
            EXPECT_EQ(byte(0x2C), 0);
            EXPECT_EQ(byte(0x75), 0);
        }
        if (c.routine == 0x05898C) {
            // The countdown that ran out is loaded again, with 64 for the next kind state.
            EXPECT_EQ(byte(0x34), 64);
        }
    }
}

TEST_F(states_058206_test, state_0589b0_signals_the_object_and_sends_kinds_2_and_3_to_kind_state_22)
{
    // Kinds 0 and 1 go on to 12 with pose 18, kinds 2 and 3 to 22 with pose 19; the object gets
    // its signal in byte 0x40 for all four.
    for (const uint8_t kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(int(kind));
        start(3, 0);
        put_special_object(100);
        set_byte(0x20, kind);
        set_byte(0x34, 1);
        run_kind_state(0x0589B0);
        EXPECT_EQ(read_sprite_byte(special_object + 0x40), 1);
        EXPECT_EQ(kind_state(), kind < 2 ? 12 : 22);
        EXPECT_EQ(arguments_of("reapply_pose_bit1"), std::vector<uint32_t>{kind < 2 ? 18u : 19u});
    }
    start(3, 0);
    // Without an object the signal is skipped, but kind 2 must still reach 22 or the sequence
    // would hang here.
    write_work_long(script_pointer_10615c, 0);
    set_byte(0x20, 2);
    set_byte(0x34, 1);
    run_kind_state(0x0589B0);
    EXPECT_EQ(kind_state(), 22) << "no object: no signal, and on";
}

TEST_F(states_058206_test, state_058894_faces_the_special_object)
{
    struct facing_case {
        int16_t x;
        uint8_t stance;
        uint8_t flip, angle;
    };
    // At equal x the rider faces left, as he does from the right of the object; only a smaller x
    // turns him right. The row with a stance checks that he still turns but takes no pose.
    for (const facing_case c : {facing_case{200, 0, 0x10, 0xC0}, {199, 0, 0x00, 0x40}, {201, 1, 0x10, 0xC0}}) {
        SCOPED_TRACE(c.x);
        start(3, 0, c.x, 100);
        put_special_object(200);
        set_byte(0x2C, c.stance);
        run_kind_state(0x058894);
        EXPECT_EQ(byte(0x0B), c.flip);
        EXPECT_EQ(byte(0x26), c.angle);
        EXPECT_EQ(aux_byte(0x4C), c.angle);
        EXPECT_EQ(kind_state(), 15);
        EXPECT_EQ(arguments_of("reapply_pose_bit1"), c.stance ? std::vector<uint32_t>{} : std::vector<uint32_t>{17});
    }
}

TEST_F(states_058206_test, state_058572_faces_player_1_in_stage_4_for_rider_kind_3)
{
    struct facing_case {
        const char* name;
        uint8_t stage, kind;
        int16_t own_x;
        uint8_t flip, angle, next;
    };
    // Player 1 stands at x 200 and the rider under test is block 1. At equal x he turns left. Both
    // the stage and the rider kind must fit: if one is wrong, facing and angle stay 0 and the
    // index goes to 1 instead of 10.
    const facing_case cases[] = {
        {"player 1 right of the rider", 4, 3, 150, 0x00, 0x40, 10},
        {"player 1 at the rider's x", 4, 3, 200, 0x10, 0xC0, 10},
        {"player 1 left of the rider", 4, 3, 260, 0x10, 0xC0, 10},
        {"rider kind 2", 4, 2, 260, 0x00, 0x00, 1},
        {"stage 3", 3, 3, 260, 0x00, 0x00, 1},
    };
    for (const facing_case& c : cases) {
        SCOPED_TRACE(c.name);
        start(3, 0, 200, 100);
        put_rider_in_play(1, 3, 0, c.own_x, 100);
        write_work_byte(stage_number, c.stage);
        const uint32_t rider = head(1);
        write_sprite_byte(rider + 0x20, c.kind);
        run_kind_state(0x058572, rider);
        EXPECT_EQ(read_sprite_byte(rider + 0x0B), c.flip);
        EXPECT_EQ(read_sprite_byte(rider + 0x26), c.angle);
        EXPECT_EQ(kind_state(rider), c.next);
    }
}

// Leaving the hang, player state 28, does not use up the call: the kind state moves on to 1 in the
// same frame.
TEST_F(states_058206_test, state_058572_leaves_a_hanging_rider_first)
{
    start(3, 0);
    set_byte(0x03, 0x20);
    set_word(0x22, 0x0200);
    player_state_058572(main);
    EXPECT_EQ(byte(0x35), 28);
    EXPECT_EQ(kind_state(), 1);
}

TEST_F(states_058206_test, state_0584c6_ends_a_walk)
{
    struct end_case {
        const char* name;
        uint8_t stage, action;
        uint16_t status;
        uint8_t next, action_after;
        const char* pose_call;
    };
    // Stage 5 drops a running action and goes to kind state 5. Elsewhere the next index is 3, and
    // a running action survives with the default pose in place of the reset with height.
    const end_case cases[] = {
        {"stage 5", 5, 3, 0x0081, 5, 0, "reset_player_pose_with_height"},
        {"an action running", 1, 3, 0x0081, 3, 3, "reapply_player_pose_default"},
        {"no action", 1, 0, 0x0081, 3, 0, "reset_player_pose_with_height"},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.name);
        start(3, 0);
        write_work_byte(stage_number, c.stage);
        set_aux_byte(0x4D, 2);
        set_byte(0x75, c.action);
        set_byte(0x0B, 0x10);
        // Filled with a value other than 0 so that the clearing of both bytes can be seen.
        set_byte(0x70, 0x3F);
        set_byte(0x71, 0x3F);
        set_word(0x22, c.status);
        set_word(0x78, 0x0100);
        player_state_0584c6(main);
        EXPECT_EQ(kind_state(), c.next);
        EXPECT_EQ(byte(0x75), c.action_after);
        EXPECT_EQ(word(0x22), 0);
        EXPECT_EQ(word(0x78), 0);
        EXPECT_EQ(byte(0x26), 0xC0);
        EXPECT_EQ(byte(0x25), 6);
        EXPECT_EQ(byte(0x70), 0);
        EXPECT_EQ(byte(0x71), 0);
        EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
        EXPECT_EQ(calls_named(c.pose_call).size(), 1u);
    }
}

TEST_F(states_058206_test, state_0584c6_with_status_bit_4_only_starts_state_23)
{
    start(3, 0);
    set_aux_byte(0x4D, 2);
    set_byte(0x75, 3);
    // Bit 4 comes before the end of the walk: the action is dropped and state 23 starts, but the
    // kind state stays at 2 and the sequence flag at 0, so the walk has not been ended yet.
    set_word(0x22, 0x0010);
    player_state_0584c6(main);
    EXPECT_EQ(byte(0x35), 23);
    EXPECT_EQ(byte(0x75), 0);
    EXPECT_EQ(kind_state(), 2);
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
}

TEST_F(states_058206_test, state_0587e0_jumps_with_the_stored_speeds_at_its_countdown)
{
    start(3, 7);
    set_aux_byte(0x4D, 17);
    set_byte(0x34, 1);
    set_byte(0x25, 2);
    // The jump takes its x speed from aux word 0x32 and its y speed from aux word 0x34; the
    // acceleration 0xFFC0, -64 signed, is the state's own.
    set_aux_word(0x32, 0x0180);
    set_aux_word(0x34, 0x0300);
    set_word(0x22, 0x2003);
    player_state_0587e0(main);
    EXPECT_EQ(kind_state(), 18);
    EXPECT_EQ(byte(0x35), 0);
    EXPECT_EQ(word(0x78), 0x0180);
    EXPECT_EQ(word(0x7C), 0x0300);
    EXPECT_EQ(word(0x7E), 0xFFC0);
    EXPECT_EQ(word(0x22) & 0x2002, 0);
    EXPECT_EQ(arguments_of("queue_sound_code"), std::vector<uint32_t>{28});
}

TEST_F(states_058206_test, state_0587fa_falls_until_it_meets_the_map)
{
    struct fall_case {
        const char* name;
        uint16_t y_speed, y_accel, contact;
        uint16_t speed_after;
        uint8_t next;
    };
    // The acceleration is added first and the sign of the sum decides. 0x0050 - 0x40 = 0x0010 is
    // still rising, so the contact bit is ignored; 0x0010 - 0x40 = 0xFFD0 is falling, so the same
    // bit ends the fall. 0xF900 shows the limit: a fall faster than -0x600 is held at 0xFA00.
    const fall_case cases[] = {
        {"still rising", 0x0050, 0xFFC0, 0x0040, 0x0010, 18},
        {"falling, no contact", 0xF900, 0x0000, 0x0000, 0xFA00, 18},
        {"falling onto the map", 0x0010, 0xFFC0, 0x0040, 0xFFD0, 19},
    };
    for (const fall_case& c : cases) {
        SCOPED_TRACE(c.name);
        start(3, 7);
        set_word(0x7C, c.y_speed);
        set_word(0x7E, c.y_accel);
        set_word(0x36, c.contact);
        run_kind_state(0x0587FA);
        EXPECT_EQ(kind_state(), c.next);
        EXPECT_EQ(byte(0x35), c.next == 19 ? 0 : 7);
        // The speed is compared only while the fall goes on; after the landing the next state's
        // setup may have changed it.
        if (c.next == 18) {
            EXPECT_EQ(word(0x7C), c.speed_after);
        }
    }
}

TEST_F(states_058206_test, state_05882e_at_its_countdown_walks_to_the_horse_under_kind_state_4)
{
    start(3, 0, 200, 100);
    write_work_byte(stage_number, 2);
    set_byte(0x34, 1);
    set_byte(0x12, 5);
    // All bits are set so that the result shows the masks alone: 0x93FD without bit 7 is 0x937D.
    set_word(0x22, 0xFFFF);
    player_state_05882e(main);
    EXPECT_EQ(kind_state(), 4);
    EXPECT_EQ(aux_word(0x2C), sequence_horse_x_of(2, 0));
    EXPECT_EQ(byte(0x12), 0);
    EXPECT_EQ(word(0x22), 0x93FD & 0xFF7F) << "the rest pose clears bit 7 too";
    EXPECT_EQ(word(0x78), 0xFE00);
}
