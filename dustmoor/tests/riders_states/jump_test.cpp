// Jumps, falls and landings: the jump starts on foot, on horseback and from
// the jump steps, their flights frame by frame, the landings on the floor, on
// terrain of ground kind 5 and on a platform object, and the jump button's
// start through the direction tables.
#include <algorithm>

#include "dustmoor/tests/riders_states/state_test_support.h"

namespace {

struct jump_test : state_test {};

// The frame counts follow from the speeds, where 0x100 is one pixel a frame: 0x600 loses 0x40 a
// frame and reaches 0 after 0x600 / 0x40 = 24 frames. The limit 0xFA00 is -0x600, which is 6
// pixels a frame downwards.
TEST_F(jump_test, a_jump_on_foot_rises_for_24_frames_falls_no_faster_than_6_pixels_and_crouches_for_2_frames)
{
    start_rider(0, 200, 100);
    floor = 100;
    start_player_jump_right(main);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(word(0x78), 0x200);
    EXPECT_EQ(word(0x7C), 0x600);
    EXPECT_EQ(word(0x7E), 0xFFC0);
    EXPECT_EQ(word(0x22) & 0x0002, 0x0002);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{28});
    int frames = 0, apex = 0;
    // The bound of 400 frames turns a rider that does not land into a failed check instead of an
    // endless loop.
    while (state() == 2 && frames < 400) {
        frame();
        ++frames;
        // The test for 0 keeps the first frame at which the rise has run out and ignores later
        // ones.
        if (word(0x7C) == 0 && apex == 0)
            apex = frames;
        // Read as unsigned, the permitted falling speeds run from 0xFA00 to 0xFFFF, that is from
        // -0x600 to -1; rising speeds pass by the signed test.
        EXPECT_TRUE(int16_t(word(0x7C)) >= 0 || word(0x7C) >= 0xFA00);
    }
    EXPECT_EQ(apex, 24);
    ASSERT_EQ(state(), 3) << "landed on the floor";
    EXPECT_EQ(byte(0x34), 2);
    EXPECT_EQ(sounds().back(), 16u);
    EXPECT_EQ(word(0x22) & 0x2000, 0x2000);
    frame();
    EXPECT_EQ(state(), 3);
    frame();
    EXPECT_EQ(state(), 0);
    // The mask covers 0x0002, set at the start of the jump, and 0x2000, set at the landing,
    // together with 0x0400, 0x0800 and 0x4000, so standing up has to clear the marks of the whole
    // flight.
    EXPECT_EQ(word(0x22) & 0x6C02, 0);
}

TEST_F(jump_test, a_long_fall_is_held_at_6_pixels_a_frame)
{
    start_rider(0, 200, 100);
    // A fall back to the starting height ends at about the launch speed, which equals the limit.
    // The floor 80 pixels lower keeps the rider falling long enough for the limit to matter.
    floor = 20;
    start_player_jump_up(main);
    uint16_t fastest = 0xFFFF;
    for (int frames = 0; state() == 2 && frames < 400; ++frames) {
        frame();
        // Among negative words the smallest unsigned value is the fastest fall. Rising speeds are
        // small unsigned numbers too and would win the minimum, so the signed test keeps them out.
        if (int16_t(word(0x7C)) < 0)
            fastest = std::min(fastest, word(0x7C));
    }
    EXPECT_EQ(fastest, 0xFA00);
    EXPECT_EQ(state(), 3);
}

TEST_F(jump_test, high_up_in_a_bounded_scene_a_jump_does_not_rise_nor_move_towards_the_bounded_side)
{
    struct side_case {
        void (*start)(uint32_t);
        uint8_t direction;
        uint16_t x_speed;
    };
    // Scroll direction 0 blocks the jump to the right and 1 the jump to the left; each side is
    // also tried with the other direction, where its speed of 0x200 or 0xFE00 must survive.
    const side_case cases[] = {
        {start_player_jump_up, 0, 0},       {start_player_jump_right, 0, 0},
        {start_player_jump_right, 1, 0x200}, {start_player_jump_left, 1, 0},
        {start_player_jump_left, 0, 0xFE00},
    };
    for (const side_case& c : cases) {
        // The height 201 is the first one that counts as high up; the last part of the test takes
        // 200 and gets the full rise, which fixes the border between the two.
        start_rider(0, 200, 201);
        write_work_byte(scroll_mode_106118, 0x08);
        write_work_byte(scroll_direction_106009, c.direction);
        c.start(main);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(word(0x7C), 0) << "no rise";
        EXPECT_EQ(word(0x78), c.x_speed) << "scroll direction " << int(c.direction);
        frame();
        EXPECT_EQ(word(0x7C), 0xFFC0) << "falls at once";
    }
    // One pixel lower the jump rises as it does everywhere.
    start_rider(0, 200, 200);
    write_work_byte(scroll_mode_106118, 0x08);
    start_player_jump_right(main);
    EXPECT_EQ(word(0x7C), 0x600);
    EXPECT_EQ(word(0x78), 0x200);
}

TEST_F(jump_test, a_straight_jump_is_refused_by_stance_bit_5_and_a_side_jump_follows_the_facing)
{
    start_rider();
    write_sprite_byte(main + 0x23, 0x20);
    start_player_jump_up(main);
    EXPECT_EQ(state(), 0);
    EXPECT_TRUE(sounds().empty());
    // Bit 5 is still set from the refused jump, so this start succeeds under the very condition
    // that stopped the straight one.
    start_player_jump_right(main);
    EXPECT_EQ(state(), 2) << "only the straight jump tests bit 5";

    start_rider();
    // Flip 0x10 means facing left, so the side jump must take the negative speed, 0xFE00, and set
    // bit 15 of the status.
    write_sprite_byte(main + 0x0B, 0x10);
    start_player_side_jump(main);
    EXPECT_EQ(word(0x78), 0xFE00);
    EXPECT_EQ(word(0x22) & 0x8000, 0x8000);
}

// The rise is shorter than on foot: 0x480 / 0x40 = 18 frames to speed 0. The landing height is the
// one kept at aux + 0x60 when the jump starts, so the test sets no floor.
TEST_F(jump_test, a_horseback_jump_takes_the_apex_pose_at_speed_0_and_lands_at_its_start_with_the_landing_script)
{
    for (const uint8_t pose_flags : {uint8_t(0), uint8_t(0x02)}) {
        start_rider(0, 200, 40);
        write_sprite_word(main + 0x56, 0x8000); // y 40.5
        write_sprite_byte(main + 0x23, 0x08);
        write_sprite_byte(main + 0x27, pose_flags);
        write_sprite_word(main + 0x36, 0x0004); // ground kind 4 throws up dust at the start and the landing
        start_player_jump_up(main);
        EXPECT_EQ(state(), 22);
        EXPECT_EQ(word(0x7C), 0x480);
        // The kept height is a 16.16 number: 0x0028 is 40 and the low word 0x8000 is the half
        // pixel written above.
        EXPECT_EQ(read_sprite_long(aux + 0x60), 0x00288000u);
        EXPECT_EQ(calls_named("pose_player_by_angle").at(0).argument, 0x00CB012Du);
        EXPECT_EQ(calls_named("spawn_player_part_kind_2").at(0).argument, (128u << 16) | 8);
        EXPECT_EQ(word(0x64), 10);
        EXPECT_EQ(word(0x6A), 42);
        // The start of the jump has already logged a pose_player_by_angle call. Unless the log is
        // emptied here, the loop would take its first frame for the apex, and the landing's spawn
        // calls would not be at index 0.
        forget_rider_stand_ins();
        int frames = 0, apex = 0;
        while (state() == 22 && frames < 200) {
            frame();
            ++frames;
            if (!calls_named("pose_player_by_angle").empty() && apex == 0)
                apex = frames;
        }
        EXPECT_EQ(apex, 18);
        EXPECT_EQ(calls_named("pose_player_by_angle").size(), 1u);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(y_pixel(), 40);
        EXPECT_EQ(word(0x7C), 0);
        // Bit 0x02 of the byte +0x27 chooses the landing pose: 62 without it, 81 with it.
        EXPECT_EQ(calls_named("get_player_pose_pointer").at(0).argument, pose_flags ? 81u : 62u);
        EXPECT_EQ(calls_named("spawn_player_part_kind_2").at(0).argument, 91u << 16);
        EXPECT_EQ(calls_named("spawn_player_part_at_map").size(), 1u);
        EXPECT_EQ(word(0x66), 11);
        EXPECT_EQ(word(0x6A), 33);
    }
}

TEST_F(jump_test, a_horseback_landing_compares_unsigned_words_so_a_rider_below_0_is_far_above)
{
    // As an unsigned word -4 is 0xFFFC, or 65532, which lies above the kept height 40, so the
    // falling rider does not land. A signed compare would find it below 40 and end the jump here.
    start_rider(22, 200, -4);
    write_sprite_byte(main + 0x23, 0x08);
    write_sprite_word(aux + 0x60, 40);
    write_sprite_word(main + 0x7C, 0xFF00);
    write_sprite_word(main + 0x7E, 0xFFC0);
    run_player_control_state(main);
    EXPECT_EQ(state(), 22);
    EXPECT_EQ(y_pixel(), -4);
}

TEST_F(jump_test, the_countdown_of_a_fall_ends_the_walk_in_when_it_runs_out)
{
    start_rider(2, 200, 100);
    write_sprite_byte(main + 0x32, 2);
    write_sprite_byte(main + 0x24, 1);
    // One step of the gravity 0xFFC0 takes 0x0040 to 0 and ends the rise. The first run therefore
    // leaves the count alone and the second takes it from 2 to 1.
    write_sprite_word(main + 0x7C, 0x0040);
    write_sprite_word(main + 0x7E, 0xFFC0);
    run_player_control_state(main);
    EXPECT_EQ(byte(0x32), 2) << "not counted while rising";
    run_player_control_state(main);
    EXPECT_EQ(byte(0x32), 1);
    EXPECT_EQ(byte(0x24), 1);
    run_player_control_state(main);
    EXPECT_EQ(byte(0x32), 0);
    EXPECT_EQ(byte(0x24), 0);
    // A further run must not wrap the byte from 0 to 0xFF, which would begin a new countdown.
    run_player_control_state(main);
    EXPECT_EQ(byte(0x32), 0) << "a count of 0 stays";
}

TEST_F(jump_test, the_fall_speed_limit_compares_unsigned)
{
    // The four speeds are negative as signed words. 0xF9C0 and 0x8000 lie below 0xFA00 and are
    // raised to it, while 0xFA40 is a slower fall and stays. An unsigned compare also ranks
    // positive speeds below the limit, so callers have to keep rising riders away from it.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {0xF9C0, 0xFA00}, {0xFA40, 0xFA40}, {0xFA00, 0xFA00}, {0x8000, 0xFA00}};
    start_rider();
    for (const auto& [speed, limited] : cases) {
        write_sprite_word(main + 0x7C, speed);
        limit_fall_speed(main);
        EXPECT_EQ(word(0x7C), limited) << std::hex << speed;
    }
}

TEST_F(jump_test, a_falling_rider_stands_on_ground_kind_5_but_in_stage_3_only_on_a_platform_of_surface_kind_11)
{
    // Ground kind 5 under the feet, 4 pixels in; bit 11 of the result puts the rider on level 2.
    for (const uint16_t result : {uint16_t(0x0005), uint16_t(0x0805)}) {
        start_rider(2, 200, 100);
        write_sprite_word(main + 0x7C, 0xFF00);
        write_sprite_word(main + 0x7E, 0xFFC0);
        rider_stand_ins.terrain = [result](bool plain, uint32_t, int16_t dx, int16_t dy) {
            return map_answer(plain && dx == 0 && dy == 34, result, 4);
        };
        run_player_control_state(main);
        EXPECT_EQ(state(), 0);
        EXPECT_EQ(y_pixel(), 101);
        // Bits 0x30 of the byte +0x03 hold the level: 0x0005 gives 0x10, and 0x0805 gives 0x20
        // because of bit 11.
        EXPECT_EQ(byte(0x03) & 0x30, (result & 0x0800) ? 0x20 : 0x10);
        EXPECT_EQ(byte(0x60), 0xC0);
        EXPECT_EQ(byte(0x6C), 1);
        EXPECT_EQ(word(0x7C), 0);
        EXPECT_EQ(word(0x64), 6);
        EXPECT_EQ(word(0x66), 16);
        EXPECT_EQ(calls_named("rebuild_player_pose").at(0).argument, (34u << 16) | 6);
    }
    // Another ground kind: the fall goes on.
    start_rider(2, 200, 100);
    write_sprite_word(main + 0x7C, 0xFF00);
    // This answer is a hit at every point, so it is the kind 3 that keeps the rider falling and
    // not a probe that missed.
    rider_stand_ins.terrain = [](bool, uint32_t, int16_t, int16_t) { return map_answer(true, 0x0003, 4); };
    run_player_control_state(main);
    EXPECT_EQ(state(), 2);

    constexpr uint32_t platform = 0x180400;
    for (const uint8_t surface : {uint8_t(11), uint8_t(5)}) {
        start_rider(2, 200, 100);
        write_work_byte(stage_number, 3);
        write_sprite_word(main + 0x7C, 0xFF00);
        // The terrain offers kind 5 everywhere, which would land the rider outside stage 3. Only
        // the platform's surface kind can therefore make the difference between the two rounds.
        rider_stand_ins.terrain = [](bool, uint32_t, int16_t, int16_t) { return map_answer(true, 0x0005, 4); };
        rider_stand_ins.platform = [surface](int16_t, int16_t, uint32_t) {
            return box_object_hit{true, surface, 30, platform, 0};
        };
        run_player_control_state(main);
        ASSERT_EQ(calls_named("find_platform_object_at_point").size(), 1u);
        EXPECT_EQ(calls_named("find_platform_object_at_point")[0].argument, 34u);
        EXPECT_TRUE(rider_stand_ins.probes.empty()) << "no terrain probe in stage 3";
        if (surface == 11) {
            EXPECT_EQ(state(), 0);
            // Landing on a platform also stores its address in the rider's block, where the mount
            // by map code 15 keeps its object too.
            EXPECT_EQ(read_sprite_long(aux + 0x5C), platform);
            EXPECT_EQ(word(0x36) & 0x1000, 0x1000);
            EXPECT_EQ(y_pixel(), 108);
        } else {
            EXPECT_EQ(state(), 2);
            EXPECT_EQ(y_pixel(), 100);
        }
    }
}

TEST_F(jump_test, a_jump_from_a_step_keeps_its_speeds_for_later_and_rises_at_0x600)
{
    start_rider(0, 200, 100);
    write_sprite_word(main + 0x78, 0x0123);
    write_sprite_byte(aux + 0x40, 0x83);
    write_sprite_word(main + 0x22, 0x01A1);
    // The two speeds are put by at aux + 0x32 and aux + 0x34, and the last argument replaces the
    // low bits of aux + 0x40: 0x83 becomes 0x82, with bit 0x80 kept.
    start_player_jump_from_step(main, 0xFE00, 0x0100, 2);
    EXPECT_EQ(word(0x78), 0x0123) << "x speed left as it was";
    EXPECT_EQ(read_sprite_word(aux + 0x32), 0xFE00);
    EXPECT_EQ(read_sprite_word(aux + 0x34), 0x0100);
    EXPECT_EQ(read_sprite_byte(aux + 0x40), 0x82);
    EXPECT_EQ(word(0x7C), 0x600);
    EXPECT_EQ(state(), 2);
    // Worked through: 0x01A1 & 0xFE5E is 0, and the jump then sets 0x0002.
    EXPECT_EQ(word(0x22), 0x0002) << "0x0020 goes too (0xFE5E), unlike the jump on foot";
    EXPECT_EQ(read_sprite_word(aux + 0x60), 100);
}

TEST_F(jump_test, a_jump_waits_while_an_action_runs_and_starts_once_it_ends)
{
    start_rider(0, 200, 100);
    write_sprite_byte(main + 0x23, 0x01);
    // This word write covers the byte +0x23 as well, so bit 0 stays set; 0x0200 is the bit that
    // holds the jump back.
    write_sprite_word(main + 0x22, 0x0201);
    start_player_jump_right(main);
    EXPECT_EQ(state(), 26);
    EXPECT_EQ(byte(0x13), 1);
    // The speed asked for is parked here while state 26 waits and reaches +0x78 when the jump
    // starts; the sound is held back in the same way.
    EXPECT_EQ(read_sprite_word(aux + 0x32), 0x200);
    EXPECT_TRUE(sounds().empty());
    // Either of the bits 0x0200 and 0x1000 is enough to keep the jump waiting; bit 0, left set
    // afterwards, is not.
    for (const uint16_t busy : {uint16_t(0x0201), uint16_t(0x1001)}) {
        write_sprite_word(main + 0x22, busy);
        run_player_control_state(main);
        EXPECT_EQ(state(), 26);
    }
    write_sprite_word(main + 0x22, 0x0001);
    run_player_control_state(main);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(byte(0x13), 0);
    EXPECT_EQ(word(0x78), 0x200);
    EXPECT_EQ(word(0x7C), 0x600);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{28});
}

TEST_F(jump_test, a_fall_held_back_by_an_action_waits_in_state_23_then_falls_in_state_24)
{
    start_rider(0, 200, 100);
    player_step_054d2a(main);
    EXPECT_EQ(state(), 23);
    EXPECT_EQ(byte(0x13), 1);
    write_sprite_word(main + 0x22, 0x8210);
    run_player_control_state(main);
    EXPECT_EQ(state(), 23);
    write_sprite_word(main + 0x22, 0x8010);
    run_player_control_state(main);
    EXPECT_EQ(state(), 24);
    EXPECT_EQ(byte(0x13), 0);
    EXPECT_EQ(word(0x7E), 0xFF80) << "the fall off an edge ran though bit 15 was set";
    // Bit 0x0010 is dropped, 0x0400 is set for the fall and 0x8000 is kept: 0x8010 becomes 0x8400.
    EXPECT_EQ(word(0x22), 0x8400);
    floor = 100;
    frame();
    EXPECT_EQ(state(), 3);
}

TEST_F(jump_test, the_slide_steps_on_horseback_jump_and_the_side_steps_jump_from_a_step)
{
    start_rider();
    // Bit 0x08 of the byte +0x23 puts the rider on horseback, so these two steps end in state 22,
    // the horseback flight, and not in state 2.
    write_sprite_byte(main + 0x23, 0x08);
    player_step_0550e8(main);
    EXPECT_EQ(state(), 22);
    EXPECT_EQ(word(0x78), 0x200);
    start_rider();
    write_sprite_byte(main + 0x23, 0x08);
    player_step_055128(main);
    EXPECT_EQ(word(0x78), 0xFE00);

    start_rider();
    player_step_055116(main);
    // The part shape has to be the first call logged, before the jump itself calls anything.
    EXPECT_EQ(call_names().front(), "set_part_shape_60");
    EXPECT_EQ(read_sprite_word(aux + 0x32), 0x200);
    EXPECT_EQ(read_sprite_byte(aux + 0x40), 2);
    EXPECT_EQ(state(), 2);
    start_rider();
    player_step_0551de(main);
    EXPECT_EQ(call_names().front(), "set_part_shape_a0");
    EXPECT_EQ(read_sprite_word(aux + 0x32), 0xFE00);
    start_rider();
    player_step_054c94(main, 1);
    EXPECT_EQ(read_sprite_word(aux + 0x34), 0x600);
    EXPECT_EQ(read_sprite_byte(aux + 0x40), 1);
}

struct jump_button_test : state_test {
    void SetUp() override
    {
        // All 16 entries of a table lead to the same routine, so the result tells which table was
        // used whatever entry the inputs pick. The tables lie 0x40 apart, room for 16 entries of
        // four bytes.
        for (uint32_t k = 0; k < 16; ++k) {
            put_code_entry(program, 0x054B66, k, 0x054D8C); // straight up
            put_code_entry(program, 0x054BA6, k, 0x054D9A); // right
            put_code_entry(program, 0x054BE6, k, 0x054DDE); // left
        }
    }
};

TEST_F(jump_button_test, only_a_new_press_starts_a_jump_through_the_table_of_the_stance)
{
    struct press_case {
        uint8_t stance;
        uint8_t new_inputs;
        uint8_t state_before;
        uint16_t status;
        int8_t scroll;
        uint8_t state_after;
        uint16_t x_speed;
    };
    const press_case cases[] = {
        {0x00, 0x20, 0, 0x0000, 0, 2, 0},          // table 0x054B66
        {0x10, 0x20, 0, 0x0000, 0, 2, 0x200},      // 0x054BA6
        {0x30, 0x20, 0, 0x0000, 0, 2, 0x200},      // both bits: 0x054BA6
        {0x00, 0x00, 0, 0x0000, 0, 0, 0},          // held, not new
        {0x00, 0x20, 0, 0x0400, 0, 0, 0},          // falling
        {0x00, 0x20, 0, 0x0000, -1, 0, 0},         // scrolling back
        {0x00, 0x20, 3, 0x4C02, -1, 2, 0},         // the crouch: neither test
        {0x00, 0x00, 3, 0x0000, 0, 3, 0},          // the crouch still needs the press
    };
    for (const press_case& c : cases) {
        start_rider(c.state_before);
        write_sprite_word(main + 0x22, uint16_t(c.status | c.stance));
        write_sprite_byte(main + 0x71, c.new_inputs);
        // The held inputs contain 0x20 in every case (0x2A is 0x20 + 0x0A), so a start that looked
        // at them instead of the new ones would fail the two cases with no new press.
        write_sprite_byte(main + 0x70, 0x2A);
        // The signed value is stored as a byte: -1 becomes 0xFF, which the routine must take as
        // scrolling back.
        write_work_byte(scroll_direction_104302, uint8_t(c.scroll));
        start_jump_by_direction(main);
        EXPECT_EQ(state(), c.state_after) << "stance " << int(c.stance) << " state " << int(c.state_before);
        EXPECT_EQ(word(0x78), c.x_speed);
    }
}

TEST_F(jump_button_test, on_a_stage_object_or_holding_one_a_running_action_refuses_the_jump)
{
    for (const bool on_object : {true, false}) {
        start_rider();
        // One round sets the ride mode +0x2C to 4, the other +0x2E to 1. Each alone must be enough
        // for the running action, bit 0x0200, to refuse the jump.
        write_sprite_byte(main + (on_object ? 0x2C : 0x2E), on_object ? 4 : 1);
        write_sprite_word(main + 0x22, 0x0200);
        write_sprite_byte(main + 0x71, 0x20);
        start_jump_by_direction(main);
        EXPECT_EQ(state(), 0);
    }
    start_rider();
    write_sprite_word(main + 0x22, 0x0200);
    write_sprite_byte(main + 0x71, 0x20);
    start_jump_by_direction(main);
    EXPECT_EQ(state(), 2) << "with neither the bit is not looked at";
}

} // namespace
