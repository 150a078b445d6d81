// The control exits and the knocked-down routine: each entry run frame by
// frame through the knocked-down player routine until the player is out of
// play with its bit in lost_life_players; the split block's two bodies; the
// slide of a hit rider; the bound of down state 13; map code 15.
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/player_control.h"
#include <algorithm>
#include <tuple>

#include "dustmoor/tests/riders_states/state_test_support.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

struct knockdown_test : state_test {
    std::vector<uint8_t> states; // the main body's state after each frame
    // Sets a rider up as already knocked down (4 in the byte +0x31), with the hit record the entry
    // under test will read. It does not empty `states`, so a test that runs several sequences has
    // to clear it between them.
    void start_down(uint8_t hit_record, int16_t x = 300, int16_t y = 100)
    {
        start_rider(0, x, y);
        write_sprite_byte(main + 0x31, 4);
        write_sprite_byte(main + 0x6F, hit_record);
    }
    // Both halves are needed: the block's byte +0x02 must be 0 and bit 0, this player's bit, must
    // be set in lost_life_players.
    bool out_of_play() { return byte(0x02) == 0 && (read_work_byte(lost_life_players) & 0x01) != 0; }
    void down_frame()
    {
        // The contact bit 0x0040 is worked out afresh from the floor before the routine runs,
        // because the routine reads it in the same frame; the other bits of +0x36 stay as the test
        // set them.
        uint16_t contact = word(0x36) & ~0x0040;
        if (y_pixel() <= floor)
            contact |= 0x0040;
        write_sprite_word(main + 0x36, contact);
        player_routine_050cfe(main);
        states.push_back(state());
    }
    // Frames until the player is out of play (at most `limit`).
    int run_to_out_of_play(int limit = 1000)
    {
        int frames = 0;
        // A player already out of play gives 0 frames. If the sequence hangs, the result is the
        // limit, and the check of out_of_play() that follows fails.
        while (!out_of_play() && frames < limit) {
            down_frame();
            ++frames;
        }
        return frames;
    }
    // The states passed through, each once, in order.
    std::vector<uint8_t> state_path()
    {
        std::vector<uint8_t> path;
        // Only repeats in a row are dropped: 2, 2, 3, 2 gives 2, 3, 2, so a state entered again
        // later does show.
        for (const uint8_t s : states)
            if (path.empty() || path.back() != s)
                path.push_back(s);
        return path;
    }
    int frames_in(uint8_t s) { return int(std::count(states.begin(), states.end(), s)); }
    std::vector<uint32_t> poses_named(const std::string& name) { return arguments_of(name); }
};

TEST_F(knockdown_test, the_knock_back_throws_the_rider_away_from_the_striker)
{
    // Bit 0x80 of the hit record tells the side. With it the rider flies left at 0xFB00 (-5 pixels
    // a frame) with flip 0; without it the rider flies right at 0x0500 with flip 0x10, so it faces
    // the striker both ways.
    const std::tuple<uint8_t, uint16_t, uint8_t> cases[] = {{0x83, 0xFB00, 0x00}, {0x03, 0x0500, 0x10}};
    for (const auto& [hit, speed, flip] : cases) {
        start_down(hit);
        control_substate_050852(main);
        EXPECT_EQ(state(), 8);
        EXPECT_EQ(word(0x78), speed);
        EXPECT_EQ(byte(0x0B), flip);
        EXPECT_EQ(word(0x7E), 0xFF80);
        EXPECT_EQ(word(0x7C), 0x0600 - 0x80) << "moved once: the gravity is added";
        EXPECT_EQ(sounds(), std::vector<uint32_t>{7});
        EXPECT_EQ(poses_named("reapply_player_pose_default"), std::vector<uint32_t>{65});
    }
}

struct hit_exit_test : knockdown_test {
    void SetUp() override
    {
        // Just entry 3 is filled, the low digit of the hit records used below. On foot it is the
        // knock back itself; riding it is the timed exit, which turns into the knock back for an
        // airborne rider.
        put_code_entry(program, rider_exit_table, 3, 0x050852);
        put_code_entry(program, rider_exit_table_riding, 3, 0x050924);
    }
};

TEST_F(hit_exit_test, a_hit_reaches_the_knock_back_through_the_exit_tables_with_the_whole_hit_record)
{
    // 0x83 and 0x03 lead to the same entry and differ in bit 0x80 alone. That bit must still be in
    // the record when the knock back picks its direction, or both would fly the same way.
    const std::tuple<uint8_t, uint16_t, uint16_t, uint8_t> cases[] = {
        {0x83, 0x0000, 0xFB00, 0x00}, {0x03, 0x0000, 0x0500, 0x10}, {0x83, 0x000A, 0xFB00, 0x00}};
    for (const auto& [hit, status, speed, flip] : cases) {
        start_rider(0, 200, 100);
        write_sprite_word(main + 0x22, status); // 0x000A: riding and airborne
        write_sprite_byte(main + 0x60, 0xC1);
        write_sprite_byte(main + 0x6F, hit);
        run_player_control(main);
        EXPECT_EQ(byte(0x31), 4);
        EXPECT_EQ(state(), 8) << std::hex << int(hit) << " " << status;
        EXPECT_EQ(word(0x78), speed);
        EXPECT_EQ(byte(0x0B), flip);
    }
}

TEST_F(knockdown_test, the_timed_exit_on_an_airborne_rider_is_the_knock_back)
{
    // Either airborne bit, 0x0002 or 0x0400, is enough to turn the timed exit into the knock back.
    for (const uint16_t airborne : {uint16_t(0x0002), uint16_t(0x0400)}) {
        start_down(0x83);
        write_sprite_word(main + 0x22, airborne);
        control_substate_050924(main);
        EXPECT_EQ(state(), 8);
        EXPECT_EQ(word(0x78), 0xFB00);
        EXPECT_EQ(poses_named("reapply_player_pose_default"), std::vector<uint32_t>{65});
    }
}

TEST_F(knockdown_test, every_entry_ends_out_of_play_in_the_frames_of_its_sequence)
{
    // The launched rider: 8 until it falls, 1, the first landing (4 frames),
    // the bounce, the second landing and 32 frames blinking.
    start_down(0x83, 300, 100);
    floor = 100;
    control_substate_050852(main);
    run_to_out_of_play();
    EXPECT_TRUE(out_of_play());
    EXPECT_EQ(state_path(), (std::vector<uint8_t>{8, 1, 2, 3, 4}));
    EXPECT_EQ(frames_in(2), 4);
    // The landing frame is itself recorded as state 4, hence the 1 before the 32 blinking frames.
    EXPECT_EQ(frames_in(4), 1 + 32) << "the second landing, then 32 frames blinking";
    EXPECT_EQ(poses_named("rebuild_player_pose"), (std::vector<uint32_t>{42u << 16, 43u << 16, 44u << 16, 45u << 16}));

    // The standing exit on a plain floor starts the same way from state 0.
    states.clear();
    start_down(0x03, 300, 100);
    floor = 100;
    control_substate_0508a2(main);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(read_sprite_word(aux + 0x32), 0x0100);
    run_to_out_of_play();
    EXPECT_TRUE(out_of_play());
    // State 0 is missing from the path because states are recorded after each frame, and the first
    // frame already leaves it for 1.
    EXPECT_EQ(state_path(), (std::vector<uint8_t>{1, 2, 3, 4}));

    // At a level edge it drops 24 pixels first.
    states.clear();
    start_down(0x03, 300, 100);
    // The floor lies at 100 - 24 = 76, the height the drop is to reach; bit 0x0400 of +0x36 is
    // what sends this exit to state 5.
    floor = 76;
    write_sprite_word(main + 0x36, 0x0400);
    control_substate_0508a2(main);
    EXPECT_EQ(state(), 5);
    down_frame();
    EXPECT_EQ(state(), 6);
    EXPECT_EQ(read_sprite_word(aux + 0x2C), 76);
    EXPECT_EQ(word(0x50), 316) << "struck from the left: 16 to the right, facing left";
    run_to_out_of_play();
    EXPECT_TRUE(out_of_play());
    EXPECT_EQ(state_path(), (std::vector<uint8_t>{6, 2, 3, 4}));

    // The timed exit: 104 frames (the timer's high byte is cleared every
    // frame), then 32 blinking.
    states.clear();
    start_down(0x03, 300, 100);
    control_substate_050924(main);
    EXPECT_EQ(state(), 7);
    EXPECT_EQ(y_pixel(), 72);
    // The body goes down by 28 pixels, from 100 to 72, and this offset goes up by the same 28,
    // from -33 to -5, so their sum does not change.
    EXPECT_EQ(read_sprite_word(aux + 0x2E), uint16_t(-33 + 28));
    const int frames = run_to_out_of_play();
    // The 104th frame leaves state 7 before it is recorded, so 103 are counted here although the
    // exit takes 104.
    EXPECT_EQ(frames_in(7), 103);
    EXPECT_EQ(frames, 104 + 32);
    EXPECT_TRUE(out_of_play());
    EXPECT_EQ(byte(0x03) & 0x80, 0) << "the cleared block";

    // The spin: falls at the limit until it touches the map, 64 + 64 frames.
    for (const bool on_map : {false, true}) {
        states.clear();
        start_down(0x03, 300, 100);
        floor = on_map ? 100 : 90;
        // The exit is called before any down_frame has worked out the contact, so the bit has to
        // be set by hand for it to choose between 9 and 17.
        write_sprite_word(main + 0x36, on_map ? 0x0040 : 0);
        control_substate_0508ee(main);
        EXPECT_EQ(state(), on_map ? 9 : 17);
        EXPECT_EQ(word(0x7E), 0) << "no gravity: the stop cleared it";
        run_to_out_of_play();
        EXPECT_TRUE(out_of_play());
        // On the map the exit itself enters 9, and its 64th frame is already recorded as 10, which
        // leaves 63. From a fall, 9 is entered inside a frame that is recorded too, which makes
        // 64.
        EXPECT_EQ(frames_in(9), on_map ? 63 : 64) << "64 frames from the spin's start";
        EXPECT_EQ(frames_in(10), 64);
        EXPECT_EQ(frames_in(11), 2) << "entered, then out once the upper pose holds";
        if (!on_map) {
            EXPECT_EQ(states.front(), 17);
            // The height goes 100, 94, 88; contact is tested before the move, so the third frame
            // is the first to see the floor at 90.
            EXPECT_EQ(frames_in(17), 2) << "100 to 90 at 6 pixels a frame";
        }
        EXPECT_EQ(poses_named("reapply_saved_pose"), std::vector<uint32_t>{91});
    }

    // Off the screen: 60 frames.
    states.clear();
    start_down(0x03, 300, 100);
    write_sprite_byte(main + 0x31, 3);
    lose_player_off_screen(main);
    EXPECT_EQ(state(), 18);
    EXPECT_EQ(run_to_out_of_play(), 60);
    EXPECT_TRUE(out_of_play());
}

TEST_F(knockdown_test, the_split_sends_the_second_body_flying_and_it_takes_the_block_out_once_past_the_left_edge)
{
    start_down(0x03, 300, 100);
    write_sprite_word(main + 0x22, 0x0002);
    write_sprite_word(aux + 0x60, 100);
    write_sprite_word(aux + 0x6C, 0x0123);
    write_sprite_byte(main + 0x20, 2);
    const uint32_t second = main + 0x100;
    // The pose offset puts the second body where the main one is.
    call_log.action = [](const std::string& name, uint32_t record, uint32_t argument) {
        if (name == "place_at_pose_offset")
            write_sprite_long(argument + 0x50, read_sprite_long(record + 0x50)),
                write_sprite_long(argument + 0x54, read_sprite_long(record + 0x54));
    };
    control_substate_0509de(main);
    EXPECT_EQ(byte(0x3B), 1);
    EXPECT_EQ(byte(0x02) & 0x02, 0x02);
    EXPECT_EQ(state(), 12);
    EXPECT_EQ(read_sprite_byte(second + 0x3B), 3);
    EXPECT_EQ(read_sprite_byte(second + 0x35), 14);
    EXPECT_EQ(read_sprite_byte(second + 0x20), 2);
    EXPECT_EQ(read_sprite_word(second + 0x22), 0x0002);
    EXPECT_EQ(read_sprite_word(second + 0x78), 0x0180);
    EXPECT_EQ(read_sprite_word(second + 0x7E), 0xFFC0);
    // The second body gets its own resting height, 16 below the main body's: 100 - 16 = 84. The
    // main body comes down to 100.
    EXPECT_EQ(read_sprite_word(second + 0x80 + 0x60), 84);
    EXPECT_EQ(read_sprite_word(second + 0x80 + 0x6C), 0x0123);
    EXPECT_EQ(calls_named("start_player_pose").back(), (logged_call{"start_player_pose", second, 60}));
    EXPECT_EQ(poses_named("reapply_player_pose_default"), std::vector<uint32_t>{294});

    // Both bodies run in one frame, the main body first.
    for (int n = 0; n < 400 && (state() != 13 || read_sprite_byte(second + 0x35) != 15); ++n)
        down_frame();
    EXPECT_EQ(state(), 13);
    EXPECT_EQ(y_pixel(), 100);
    EXPECT_EQ(read_sprite_byte(second + 0x35), 15);
    EXPECT_EQ(read_sprite_word(second + 0x54), 84 - 8) << "the lying pose lowers it by 8";
    // Index 0 is the pose 60 logged at the split; these are the two poses started at the landings.
    EXPECT_EQ(calls_named("start_player_pose").at(1), (logged_call{"start_player_pose", main, 58}));
    EXPECT_EQ(calls_named("start_player_pose").at(2), (logged_call{"start_player_pose", second, 73}));
    // The slide slows by 16 a frame and stops at 16 or less; still on the screen.
    for (int n = 0; n < 60; ++n)
        down_frame();
    EXPECT_EQ(read_sprite_word(second + 0x78), 0);
    EXPECT_EQ(read_sprite_byte(second + 0x03) & 0x80, 0x80);
    EXPECT_FALSE(out_of_play());
    // Scrolled past the left edge: the whole block goes.
    write_sprite_word(second + 0x50, 100);
    down_frame();
    EXPECT_TRUE(out_of_play());
}

// Down state 15 ends a slide below a magnitude of 17 either way (pose script
// 83, speed 0); at 17 or more, or at a standstill, it only tests the left edge.
TEST_F(knockdown_test, down_state_15_stops_a_slide_below_17_either_way)
{
    struct slide_case {
        uint16_t speed;
        bool stops;
    };
    // 0xFFF0 is -16 and 0xFFEF is -17, so the border is the same in both directions. The speed 0
    // must not start pose 83 again, or a body at rest would restart it each frame.
    const slide_case cases[] = {{16, true}, {0xFFF0, true}, {1, true}, {17, false}, {0xFFEF, false}, {0, false}};
    for (const slide_case& c : cases) {
        start_down(0, 300, 100);
        write_sprite_byte(main + 0x35, 15);
        write_sprite_word(main + 0x78, c.speed);
        // Without a deceleration a speed that is not stopped stays exactly as written, which lets
        // the check below compare it with the input.
        write_sprite_word(main + 0x7A, 0);
        // The log is emptied so that a pose 83 found afterwards comes from the one frame under
        // test.
        forget_calls();
        down_frame();
        const std::vector<uint32_t> poses = poses_named("start_player_pose");
        EXPECT_EQ(!poses.empty() && poses.back() == 83, c.stops) << c.speed;
        EXPECT_EQ(word(0x78), c.stops ? 0 : c.speed) << c.speed;
        EXPECT_FALSE(out_of_play()) << c.speed;
    }
}

TEST_F(knockdown_test, a_hit_rider_slides_decelerating_and_restarts_on_a_foreign_pose)
{
    start_down(0, 300, 100);
    start_player_knockdown(main);
    EXPECT_EQ(state(), 16);
    EXPECT_EQ(word(0x78), 0x200);
    EXPECT_EQ(word(0x7A), 0xFFF0);
    EXPECT_EQ(y_pixel(), 92);
    // The marks go to six records 0x80 apart, not just to the main body's.
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(read_sprite_byte(main + 0x80 * k + 0x03) & 0x08, 0x08);
        EXPECT_EQ(read_sprite_byte(main + 0x80 * k + 0x06), 0x40);
    }
    EXPECT_EQ(poses_named("start_player_pose"), std::vector<uint32_t>{95});

    write_sprite_word(aux + 0x6C, 10); // not one of the slide's poses
    down_frame();
    down_frame();
    // Each frame starts at 0x200 again and takes off 0x10. Without the restart two frames would
    // leave 0x1E0.
    EXPECT_EQ(word(0x78), 0x1F0) << "started over each frame";

    // 225 counts as a pose of the slide, so the restarts end and the speed can run down.
    write_sprite_word(aux + 0x6C, 225);
    int frames = 0;
    while (word(0x78) != 0 && frames < 100) {
        down_frame();
        ++frames;
    }
    // 0x1F0 is 496: 30 frames bring it to 16, and the 31st finds it small enough to stop.
    EXPECT_EQ(frames, 31) << "from 0x1F0 down by 16 to 16, which stops";
    EXPECT_EQ(poses_named("start_player_pose").back(), 96u);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(read_sprite_byte(main + 0x80 * k + 0x03) & 0x80, 0x80) << k;
    EXPECT_FALSE(out_of_play());
    write_sprite_word(main + 0x50, 100);
    down_frame();
    EXPECT_TRUE(out_of_play());
}

TEST_F(knockdown_test, down_state_13_holds_the_body_at_the_left_bound)
{
    struct bound_case {
        int16_t x;
        uint16_t margin;
        int16_t held_x;
    };
#if DUSTMOOR_ARCADE
    const bound_case cases[] = {{10, 0, 16}, {-100, 0, -100}, {16, 0, 16}};
#else
    // The bound is 16 less the margin: with 112 it is -96, so -100 is moved there and -96 stays.
    // With margin 0 an x of 10 is moved to 16, but -100 is left where it is.
    const bound_case cases[] = {{10, 0, 16}, {-100, 112, -96}, {-100, 0, -100}, {-96, 112, -96}};
#endif
    for (const bound_case& c : cases) {
        start_down(0, c.x, 100);
#if !DUSTMOOR_ARCADE
        wide_left_margin = c.margin;
#endif
        write_sprite_byte(main + 0x35, 13);
        write_sprite_byte(main + 0x02, 0x13);
        run_player_down_state(main);
        EXPECT_EQ(int16_t(word(0x50)), c.held_x) << c.x << " margin " << c.margin;
        // Holding the body also clears the two low bits of +0x02, 0x13 to 0x10; a body that was
        // not moved keeps them.
        EXPECT_EQ(byte(0x02), c.held_x != c.x ? 0x10 : 0x13);
        EXPECT_EQ(state(), 13);
    }
}

TEST_F(knockdown_test, map_code_15_mounts_a_stage_object_in_stage_7_and_splits_the_block_elsewhere)
{
    constexpr uint32_t object = 0x180400;
    struct mount_case {
        uint8_t ride_mode;
        uint8_t walking_in;
        bool mounts;
    };
    // Stage 7 alone does not mount the rider: one already in ride mode 4 and one still walking in
    // are both turned away.
    const mount_case cases[] = {{0, 0, true}, {4, 0, false}, {0, 1, false}};
    for (const mount_case& c : cases) {
        start_rider(0);
        write_work_byte(stage_number, 7);
        write_sprite_byte(main + 0x2C, c.ride_mode);
        write_sprite_byte(main + 0x24, c.walking_in);
        // A nonzero value is put in first so that the mount can be seen to clear it.
        write_sprite_byte(object + 0x60, 0x30);
        react_to_map_code_15(main, object);
        EXPECT_EQ(read_sprite_long(aux + 0x5C), c.mounts ? object : 0u);
        EXPECT_EQ(byte(0x2C), c.mounts ? 4 : c.ride_mode);
        if (c.mounts) {
            EXPECT_EQ(read_sprite_byte(object + 0x60), 0);
            EXPECT_EQ(read_sprite_byte(object + 0x31), 2);
            EXPECT_EQ(byte(0x06), 0x20);
            EXPECT_EQ(byte(0x75), 12);
        }
    }
    // Elsewhere a strikable rider on the ground is split.
    for (const bool strikable : {true, false}) {
        start_rider(0);
        write_sprite_byte(main + 0x60, strikable ? 0x80 : 0x40);
        write_sprite_word(main + 0x22, 0x0010);
        react_to_map_code_15(main, object);
        EXPECT_EQ(byte(0x31), strikable ? 4 : 3);
        EXPECT_EQ(byte(0x3B), strikable ? 1 : 5);
        if (strikable) {
            EXPECT_EQ(read_sprite_byte(aux + 0x54), 0x01);
            // The status word is saved among the player's stats when the block is split, here the
            // 0x0010 written above.
            EXPECT_EQ(read_work_word(player_stats_of(0) + stats_saved_status), 0x0010);
            // The airborne split goes through state 12 first; with bit 0x0010 set there is no fall
            // to wait for.
            EXPECT_EQ(state(), 13) << "on the ground the main body lies at once";
        }
    }
}

} // namespace
