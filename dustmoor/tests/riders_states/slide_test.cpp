// Slides: the request and its wait, the dive, the slide with its dust and
// its stops, the slopes and the getting up.
#include "dustmoor/riders/slides.h"
#include "dustmoor/tests/riders_states/state_test_support.h"

namespace {

// Drives a slide from its request to the getting up by writing poses, timers and contact bits
// straight into the rider's block and running the control state one frame at a time. The states go
// 10 for the dive, 11 for the slide and 12 for the getting up, with 30 as the wait before them.
// Contact bits at +0x36 stay as the test wrote them, because the fixture turns the real terrain
// step off. Dust and sounds are read from the call log, so the counts in the loops need
// start_rider to empty it.
struct slide_test : state_test {
    int dust()
    {
        return int(calls_named("spawn_player_part_kind_1").size() +
                   calls_named("spawn_player_part_kind_3").size());
    }
};

TEST_F(slide_test, a_slide_to_the_right_on_flat_ground_throws_up_dust_three_times_in_12_frames)
{
    start_rider(0, 200, 100);
    player_step_0550e8(main);
    ASSERT_EQ(state(), 10);
    EXPECT_EQ(word(0x78), 0x400);
    EXPECT_EQ(word(0x7C), 0);
    // This timer sets the length of state 11: the loop below leaves it after 12 frames. Three
    // puffs in that time fit one at 12, 8 and 4, and later tests catch the first two.
    EXPECT_EQ(byte(0x34), 12);
    EXPECT_EQ(byte(0x0B), 0);
    EXPECT_EQ(word(0x22) & 0x0004, 0x0004);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{2});
    EXPECT_EQ(calls_named("get_player_pose_pointer").at(0).argument, 4u);
    EXPECT_EQ(word(0x64), 8);
    EXPECT_EQ(word(0x66), 14);
    // The dive: a pose before 30 lowers the body, pose 30 starts the slide.
    write_sprite_word(aux + 0x6C, 29);
    // +0x0A counts down the frames left of the pose, so 1 makes this its last one.
    write_sprite_byte(main + 0x0A, 1);
    run_player_control_state(main);
    // The body's y plus the offset at aux +0x2E stays at 67: 100 - 33 standing, 84 - 17 here, and
    // 80 - 13 once pose 30 is reached.
    EXPECT_EQ(y_pixel(), 84);
    EXPECT_EQ(read_sprite_word(aux + 0x2E), uint16_t(-17));
    EXPECT_EQ(state(), 10);
    write_sprite_word(aux + 0x6C, 30);
    run_player_control_state(main);
    EXPECT_EQ(y_pixel(), 80);
    EXPECT_EQ(state(), 11);
    EXPECT_EQ(word(0x64), 24);
    int frames = 0;
    while (state() == 11) {
        run_player_control_state(main);
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(dust(), 3);
    EXPECT_EQ(calls_named("spawn_player_part_kind_1").size(), 3u);
    EXPECT_EQ(state(), 12);
    EXPECT_EQ(y_pixel(), 84);
    EXPECT_EQ(calls_named("start_player_pose").back().argument, 5u);
    // Getting up: pose 33 stops the rider and its last frame stands it up.
    write_sprite_word(aux + 0x6C, 33);
    // With two frames left, pose 33 already stops the rider but must not yet leave state 12.
    write_sprite_byte(main + 0x0A, 2);
    run_player_control_state(main);
    EXPECT_EQ(word(0x78), 0);
    EXPECT_EQ(state(), 12);
    write_sprite_byte(main + 0x0A, 1);
    run_player_control_state(main);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(word(0x22) & 0x0004, 0);
}

TEST_F(slide_test, a_slide_ends_at_once_at_a_wall_an_edge_or_a_slope_rising_ahead)
{
    struct stop_case {
        uint16_t speed;
        uint16_t contact;
        bool ends;
    };
    // Each direction has its own three stopping bits: 0x4000, 0x0010 and 0x0001 to the right,
    // 0x8000, 0x0020 and 0x0002 to the left. Bits of the other side are ignored, hence 0x8020 at
    // speed 0x0400 slides on.
    const stop_case cases[] = {
        {0x0400, 0x4000, true}, {0x0400, 0x0010, true}, {0x0400, 0x0001, true}, {0x0400, 0x0002, false},
        {0x0400, 0x8020, false}, {0xFC00, 0x8000, true}, {0xFC00, 0x0020, true}, {0xFC00, 0x0002, true},
        {0xFC00, 0x0001, false},
    };
    for (const stop_case& c : cases) {
        start_rider(11, 200, 100);
        // At 12 the time cannot run out, and a puff is due in this frame. A stopped slide must
        // therefore show none, which proves that the stop is tested before the dust.
        write_sprite_byte(main + 0x34, 12);
        write_sprite_word(main + 0x78, c.speed);
        write_sprite_word(main + 0x36, c.contact);
        run_player_control_state(main);
        EXPECT_EQ(state(), c.ends ? 12 : 11) << std::hex << c.speed << " " << c.contact;
        EXPECT_EQ(dust(), c.ends ? 0 : 1);
    }
}

TEST_F(slide_test, the_slide_follows_the_slope_and_throws_the_kind_3_dust_on_ground_kind_4)
{
    struct slope_case {
        uint8_t facing;
        uint16_t kind;
        uint16_t y_speed;
    };
    // Kind 1 rises to the right, so facing right climbs at +0x0400 and facing left (0x10) sinks at
    // 0xFC00, which is -0x0400. Kind 2 mirrors this and kind 4 is level. The y speed keeps its
    // size although the x speed is 0x0300.
    const slope_case cases[] = {{0, 1, 0x0400}, {0x10, 1, 0xFC00}, {0, 2, 0xFC00}, {0x10, 2, 0x0400}, {0, 4, 0}};
    for (const slope_case& c : cases) {
        start_rider();
        write_sprite_byte(main + 0x0B, c.facing);
        write_sprite_word(main + 0x36, c.kind);
        set_slide_speeds(main, 0x0300);
        EXPECT_EQ(word(0x7C), c.y_speed);
        EXPECT_EQ(word(0x78), 0x0300);
    }
    start_rider(11);
    write_sprite_byte(main + 0x34, 8);
    write_sprite_word(main + 0x78, 0x400);
    write_sprite_word(main + 0x36, 0x0004);
    run_player_control_state(main);
    EXPECT_EQ(calls_named("spawn_player_part_kind_3").at(0).argument, (64u << 16) | 4);
}

TEST_F(slide_test, a_slide_waits_for_the_action_or_is_refused_on_horseback_or_a_platform)
{
    for (const uint16_t status : {uint16_t(0x0008), uint16_t(0x0040)}) {
        start_rider();
        write_sprite_word(main + 0x22, status);
        write_sprite_byte(main + 0x2C, 4);
        request_player_slide(main, 0x400, 0);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(byte(0x2C), 0) << "the ride mode 4 goes all the same";
    }
    start_rider();
    // Status 0x0200 makes the request wait: the speed is parked at aux +0x32 until the status bits
    // clear, and 0x1000 holds it back just as well.
    write_sprite_word(main + 0x22, 0x0200);
    player_step_055128(main);
    EXPECT_EQ(state(), 30);
    EXPECT_EQ(byte(0x13), 0x11);
    EXPECT_EQ(read_sprite_word(aux + 0x32), 0xFC00);
    write_sprite_word(main + 0x22, 0x1000);
    run_player_control_state(main);
    EXPECT_EQ(state(), 30);
    write_sprite_word(main + 0x22, 0);
    run_player_control_state(main);
    EXPECT_EQ(state(), 10);
    EXPECT_EQ(byte(0x0B), 0x10);
    EXPECT_EQ(word(0x78), 0xFC00);
    EXPECT_EQ(byte(0x13), 0);
}

TEST_F(slide_test, the_slide_steps_on_foot_refuse_a_blocked_side_and_a_slope_rising_ahead)
{
    // A refused step leaves the rider in state 0. Slope 0x0002 falls away to the right, so it
    // blocks the step to the left instead.
    const std::pair<uint16_t, bool> right[] = {{0x4000, false}, {0x0010, false}, {0x0001, false}, {0x0002, true}};
    for (const auto& [contact, slides] : right) {
        start_rider();
        write_sprite_word(main + 0x36, contact);
        player_step_0550e8(main);
        EXPECT_EQ(state(), slides ? 10 : 0) << std::hex << contact;
    }
    const std::pair<uint16_t, bool> left[] = {{0x8000, false}, {0x0020, false}, {0x0002, false}, {0x0001, true}};
    for (const auto& [contact, slides] : left) {
        start_rider();
        write_sprite_word(main + 0x36, contact);
        player_step_055128(main);
        EXPECT_EQ(state(), slides ? 10 : 0) << std::hex << contact;
    }
}

} // namespace
