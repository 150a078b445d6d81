// The camera's step factors from the players in play, and the shared rider
// routines: the position steps, the ceiling, zoom, part offsets, the
// direction setters and the small tests.
#include "dustmoor/riders/player_control.h"
#include "dustmoor/riders/player_extents.h"
#include "dustmoor/tests/riders/rider_test_support.h"

namespace {

// Steps are read back in 1/256 pixel, so 0x100 is one pixel, and y grows upward. Within a test,
// later expectations build on the records and work words left by earlier lines, so moving a call
// changes what the following checks mean.
struct player_extents_test : rider_test {
    // Player n in play at x (16.16) and y (whole pixels) with a routine.
    static void put_at(uint32_t n, uint32_t x, int16_t y = 100, uint8_t routine = 3)
    {
        // The helper is given x as 0 here and y in whole pixels.
        put_player_in_play(n, routine, 0, 0, y);
        // The long at +0x50 holds the whole pixel in its high word and the fraction in its low
        // word, which a rider at 144.5 needs. It has to be written second, or the zero x from the
        // set-up would replace it.
        put_record_long(player_heads[n], 0x50, x);
    }
    // The two steps are neighbouring words, so a long read at push_x_106000 covers both at once.
    static uint16_t step_x() { return read_work_word(push_x_106000); }
    static uint16_t step_y() { return read_work_word(push_y_106002); }
};

// One scroll situation: the sign of speed gives the direction, xs places riders 0, 1 and so on in
// 16.16, and step is the expected horizontal step in 1/256 pixel.
struct camera_case {
    const char* what;
    int32_t speed;
    std::vector<uint32_t> xs;
    uint16_t step;
};

TEST_F(player_extents_test, the_horizontal_step_follows_the_leading_rider_and_waits_for_the_last)
{
    // Going forward, the leading rider asks for its distance past 260, at most 1.5 pixels: 261
    // gives 0x100 and 300 gives 0x180. The last rider limits that to its distance past 144, so
    // 144.5 leaves 0x80 and 143 leaves nothing. Going back, the distance is measured below 252:
    // 251 gives 0x100, 200 is cut to 0x180.
    const camera_case cases[] = {
        {"one rider at 300", 0x10000, {300u << 16}, 0x180},
        {"one rider at 261", 0x10000, {261u << 16}, 0x100},
        {"one rider at 260", 0x10000, {260u << 16}, 0},
        {"riders at 300 and 150", 0x10000, {300u << 16, 150u << 16}, 0x180},
        {"riders at 300 and 144.5", 0x10000, {300u << 16, (144u << 16) + 0x8000}, 0x80},
        {"riders at 300 and 143", 0x10000, {300u << 16, 143u << 16}, 0},
        {"scrolling back, one rider at 200", -0x10000, {200u << 16}, 0x180},
        {"scrolling back, one rider at 251", -0x10000, {251u << 16}, 0x100},
        {"scrolling back, one rider at 252", -0x10000, {252u << 16}, 0},
    };
    start();
    for (const camera_case& c : cases) {
        // The cases use different numbers of riders. Without this clearing, rider 1 of a two-rider
        // case would still be in play in the next one and hold the camera back.
        for (uint32_t n = 0; n < 4; ++n)
            clear_player_block(n);
        for (uint32_t n = 0; n < c.xs.size(); ++n)
            put_at(n, c.xs[n]);
        write_work_long(speed_a_x, uint32_t(c.speed));
        // A nonzero seed makes the cases that expect 0 prove that the step was written and not
        // just left alone.
        write_work_word(push_x_106000, 0x1234);
        update_player_extents();
        EXPECT_EQ(step_x(), c.step) << c.what;
    }
}

TEST_F(player_extents_test, knocked_down_riders_and_a_held_camera_count_for_nothing)
{
    start();
    write_work_long(speed_a_x, 0x10000);
    // At 300 this rider would ask for the full 0x180, so a zero step can only come from its
    // routine 4.
    put_at(0, 300u << 16, 100, 4);
    // The long seeds both step words, and the check after the call shows that both are cleared
    // when no rider counts.
    write_work_long(push_x_106000, 0x12345678);
    update_player_extents();
    EXPECT_EQ(read_work_long(push_x_106000), 0u) << "only a rider in routine 4";
    // Rider 0 stays in routine 4. Rider 1 in routine 3 is enough to bring the step back, so a
    // knocked-down rider is passed over and does not block the others.
    put_at(1, 300u << 16);
    update_player_extents();
    EXPECT_EQ(step_x(), 0x180);
    // Mode 0x08 without this flag still gives steps, as the tied scrolling test shows. With the
    // flag added both words go to zero although rider 1 still stands at 300.
    write_work_byte(scroll_flag_1060ad, 1);
    write_work_byte(scroll_mode_106118, 0x08);
    update_player_extents();
    EXPECT_EQ(read_work_long(push_x_106000), 0u);
}

TEST_F(player_extents_test, the_vertical_step_rises_with_the_lowest_rider_and_a_falling_one_holds_it)
{
    start();
    // The vertical step is the height of the lowest rider above a line at 56, so 57 gives one
    // pixel. In stage 5 the line is at 88 and the same rider gives nothing.
    put_at(0, 200u << 16, 57);
    update_player_extents();
    EXPECT_EQ(step_y(), 0x100) << "one pixel above 56 outside stage 5";
    write_work_byte(stage_number, 5);
    update_player_extents();
    EXPECT_EQ(step_y(), 0) << "stage 5 waits for 88";
    write_work_byte(stage_number, 0);
    put_at(0, 200u << 16, 100);
    // Rider 1 is now the lowest: 70 - 56 = 14 pixels, cut to the limit of two, 0x200.
    put_at(1, 200u << 16, 70);
    update_player_extents();
    EXPECT_EQ(step_y(), 0x200) << "at most two pixels";
    // Bit 0x0400 of the status word marks a falling rider. Rider 0 is not falling, yet the step
    // still becomes 0, so one such rider decides for the whole group.
    put_record_word(player_heads[1], 0x22, 0x0400);
    update_player_extents();
    EXPECT_EQ(step_y(), 0) << "a falling rider holds the camera for all";
    put_record_word(player_heads[1], 0x22, 0x0000);
    write_work_byte(scroll_mode_106118, 0x80);
    update_player_extents();
    EXPECT_EQ(step_y(), 0) << "the vertical camera mode holds for a rider without +0x03 bit 5";
    // Both riders need bit 5 of +0x03 before mode 0x80 lets the step through again. The mode and
    // these bits stay set for the downward checks below.
    put_record_byte(player_heads[0], 0x03, 0x20);
    put_record_byte(player_heads[1], 0x03, 0x20);
    update_player_extents();
    EXPECT_EQ(step_y(), 0x200);
    // A negative vertical speed turns the rule round: the lowest rider must be below 88 and no
    // rider may be above 152. Here 88 - 70 = 18 pixels are cut to two.
    write_work_long(speed_a_y, uint32_t(-0x10000));
    update_player_extents();
    EXPECT_EQ(step_y(), 0x200) << "scrolling down: both riders below 152 and one below 88";
    // Rider 1 at 70 would still ask for the full step, so the zero comes from rider 0 at 160.
    put_record_word(player_heads[0], 0x54, 160);
    update_player_extents();
    EXPECT_EQ(step_y(), 0) << "scrolling down: a rider above 152";
}

// Mode 0x08 ties the axes, so one value goes into both step words while both scroll speeds are
// set.
TEST_F(player_extents_test, tied_scrolling_takes_the_smaller_of_the_larger_step_and_the_last_riders_room)
{
    start();
    write_work_byte(scroll_mode_106118, 0x08);
    write_work_long(speed_a_x, 0x10000);
    write_work_long(speed_a_y, 0x10000);
    put_at(0, 300u << 16, 200);
    // Apart, the axes would give 0x180 across and 0x200 up. The larger is 0x200, but the last
    // rider has only 144.5 - 144 = half a pixel of room, so both words become 0x80.
    put_at(1, (144u << 16) + 0x8000, 200);
    update_player_extents();
    EXPECT_EQ(step_x(), 0x80);
    EXPECT_EQ(step_y(), 0x80);
    put_at(1, 300u << 16, 200);
    update_player_extents();
    EXPECT_EQ(step_x(), 0x180) << "the room of 156 pixels, limited, is above the vertical 2";
    EXPECT_EQ(step_y(), 0x180);
    // Without a vertical speed the tie no longer touches the vertical word, which keeps the 0x200
    // from the riders' height while the horizontal one stays at 0x180.
    write_work_long(speed_a_y, 0);
    update_player_extents();
    EXPECT_EQ(step_x(), 0x180);
    EXPECT_EQ(step_y(), 0x200) << "no vertical scroll: the tied step leaves the vertical one";
}

TEST_F(player_extents_test, the_next_x_stops_only_at_the_wall_toward_the_move)
{
    struct wall_case {
        int16_t speed;
        uint16_t walls;
        uint32_t step;
    };
    // The speed is in 1/256 pixel and is widened with its sign to 16.16: 0x100 becomes 0x10000 and
    // -0x100 becomes 0xFFFF0000. Wall bit 0x10 stops a move to the right and 0x20 a move to the
    // left; the opposite bit has no effect.
    const wall_case cases[] = {
        {0x100, 0x20, 0x10000}, {0x100, 0x10, 0}, {0, 0x10, 0}, {0, 0x20, 0},
        {-0x100, 0x10, 0xFFFF0000}, {-0x100, 0x20, 0},
    };
    start();
    put_at(0, 200u << 16);
    for (const wall_case& c : cases) {
        put_record_word(block_0, 0x78, uint16_t(c.speed));
        put_record_word(block_0, 0x36, c.walls);
        const next_x next = next_player_x(block_0);
        EXPECT_EQ(next.step, c.step) << c.speed << " " << c.walls;
        // The sum is unsigned and wraps, so adding 0xFFFF0000 to 200 << 16 gives 199 << 16, one
        // pixel to the left.
        EXPECT_EQ(next.candidate, (200u << 16) + c.step);
        EXPECT_EQ(next.old, 200u << 16);
        EXPECT_EQ(record_long(block_0, 0x50), 200u << 16) << "x itself is not written";
    }
}

TEST_F(player_extents_test, the_tied_scrolls_ceiling_stops_a_rising_rider)
{
    start();
    put_at(0, 200u << 16, 0xC8);
    // One pixel a frame upward. Without the tied scroll the rider goes from 0xC8 to 0xC9.
    put_record_word(block_0, 0x7C, 0x0100);
    EXPECT_TRUE(move_player_y_below_ceiling(block_0));
    EXPECT_EQ(record_word(block_0, 0x54), 0xC9) << "no tied scroll: no ceiling";
    write_work_byte(scroll_mode_106118, 0x08);
    // The next pixel, 0xCA, is refused: the result is false, y stays where it was and the vertical
    // speed is cleared.
    EXPECT_FALSE(move_player_y_below_ceiling(block_0));
    EXPECT_EQ(record_word(block_0, 0x54), 0xC9);
    EXPECT_EQ(record_word(block_0, 0x7C), 0);
    // The refused move cleared the speed, so it has to be set again before the next attempt.
    put_record_word(block_0, 0x7C, 0x0100);
    put_record_word(block_0, 0x22, 0x0002);
    EXPECT_TRUE(move_player_y_below_ceiling(block_0)) << "airborne: the higher limit 0xD9";
    put_record_word(block_0, 0x22, 0x0800);
    // 0xF0 lies above both limits, so a true result here can only mean that the ceiling was not
    // applied.
    put_record_word(block_0, 0x54, 0xF0);
    EXPECT_TRUE(move_player_y_below_ceiling(block_0)) << "status 0x0800: no ceiling";
}

TEST_F(player_extents_test, the_zoom_comes_from_the_scale_table_with_its_reciprocal_and_a_zero_traps)
{
    // Entry 5 of the word table is made zero to reach the divide-by-zero path at the end of the
    // test.
    put_word(program, rider_scale_table + 2 * 5, 0);
    start();
    put_at(0, 200u << 16);
    scale_player_step_64(block_0);
    EXPECT_EQ(record_word(block_0 + 0x80, 0x10), 0x80);
    EXPECT_EQ(record_word(block_0 + 0x80, 0x14), 0x80);
    EXPECT_EQ(record_word(block_0 + 0x80, 0x5A), 16);
    set_player_zoom_from_table(10, block_0);
    EXPECT_EQ(record_word(block_0 + 0x80, 0x5A), 27);
    // The work cell keeps the whole result of the division: remainder 50 in the high word and
    // quotient 27 in the low word. The quotient is the same value that was stored at +0x5A.
    EXPECT_EQ(*cell(cell_work), (50u << 16) | 27u) << "quotient and remainder as the division leaves them";
    set_player_zoom_from_table(5, block_0);
    EXPECT_EQ(call_names(), std::vector<std::string>{"loop_forever"});
}

TEST_F(player_extents_test, a_part_is_offset_by_the_entry_of_the_body_pose)
{
    // Entries are pairs of words, dx then dy, four bytes apart. Planted are (3, -2) at 0x0505E2,
    // (5, 1) as entry 2 at 0x0505CA for pose 7, and -7 as the dx of entry 7 at 0x0505EE for pose
    // 293.
    put_word(program, 0x0505E2, 3);
    put_word(program, 0x0505E4, 0xFFFE);
    put_word(program, 0x0505CA + 4 * 2, 5);
    put_word(program, 0x0505CA + 4 * 2 + 2, 1);
    put_word(program, 0x0505EE + 4 * 7, 0xFFF9);
    start();
    put_at(0, 200u << 16);
    const uint32_t part = block_0 + 0x100;
    struct offset_case {
        uint16_t pose;
        uint8_t flip;
        int16_t dx;
        int16_t dy;
    };
    // Poses 202, 300, 350 and 351 all end at the pair (3, -2). Flip 0x10 negates dx but not dy, so
    // pose 351 gives -3 and -2. Poses 11, 211 and 349 expect no movement.
    const offset_case cases[] = {{202, 0, 3, -2}, {300, 0, 3, -2}, {350, 0, 3, -2}, {351, 0x10, -3, -2},
                                 {7, 0, 5, 1},    {293, 0, -7, 0}, {211, 0, 0, 0},   {11, 0, 0, 0},
                                 {349, 0, 0, 0}};
    for (const offset_case& c : cases) {
        // The offset is added to the part in place, so its position is put back to 100 and 50 for
        // each pose.
        put_record_word(part, 0x0C, 100);
        put_record_word(part, 0x08, 50);
        put_record_byte(part, 0x74, 1);
        put_record_word(block_0 + 0x80, 0x6C, c.pose);
        put_record_byte(block_0, 0x0B, c.flip);
        offset_part_for_pose(block_0, part);
        EXPECT_EQ(int16_t(record_word(part, 0x0C)), 100 + c.dx) << c.pose;
        EXPECT_EQ(int16_t(record_word(part, 0x08)), 50 + c.dy) << c.pose;
    }
    // Pose 202 moved the part by 3 above. With +0x74 clear the same pose must leave it at 100.
    put_record_byte(part, 0x74, 0);
    put_record_word(block_0 + 0x80, 0x6C, 202);
    offset_part_for_pose(block_0, part);
    EXPECT_EQ(record_word(part, 0x0C), 100) << "a part without the flag";
}

TEST_F(player_extents_test, the_direction_setters_write_angle_aim_index_and_code)
{
    struct setter_case {
        void (*setter)(uint32_t);
        uint8_t angle;
        uint8_t index;
        int flip; // -1 kept
    };
    // The index is the angle divided by 0x20, and the code is the index plus one: 0xA0 gives 5 and
    // 6. The 0x60 setters also clear the flip byte and the 0xA0 one sets it to 0x10, while the
    // others keep it.
    const setter_case cases[] = {
        {set_aim_angle_20, 0x20, 1, -1}, {set_aim_angle_40, 0x40, 2, -1},
        {set_part_shape_60, 0x60, 3, 0},              {set_player_direction_60, 0x60, 3, 0},
        {set_player_direction_80, 0x80, 4, -1},       {set_part_shape_a0, 0xA0, 5, 0x10},
        {set_aim_angle_c0, 0xC0, 6, -1},       {set_aim_angle_e0, 0xE0, 7, -1},
    };
    start();
    for (const setter_case& c : cases) {
        put_at(0, 200u << 16);
        // 0x33 is a value no setter writes, so it shows whether the flip byte was kept.
        put_record_byte(block_0, 0x0B, 0x33);
        c.setter(block_0);
        EXPECT_EQ(record_byte(block_0, 0x26), c.angle);
        EXPECT_EQ(record_byte(block_0 + 0x80, 0x4C), c.angle);
        EXPECT_EQ(record_byte(block_0, 0x25), c.index);
        EXPECT_EQ(record_byte(block_0, 0x12), c.index + 1);
        EXPECT_EQ(record_byte(block_0, 0x0B), c.flip < 0 ? 0x33 : c.flip) << int(c.angle);
    }
    put_at(0, 200u << 16, 100);
    put_record_word(block_0 + 0x80, 0x2E, 0xFFF3);
    // All bits are set so that the result shows which ones are cleared: 0xFEFE has lost bits 8 and
    // 0. The next setter, started from 0xFFFF again, gives 0xFE7F and so clears bits 8 and 7.
    put_record_word(block_0, 0x22, 0xFFFF);
    set_player_direction_60(block_0);
    EXPECT_EQ(record_word(block_0, 0x54), 120);
    EXPECT_EQ(record_word(block_0, 0x22), 0xFEFE);
    put_record_word(block_0, 0x22, 0xFFFF);
    put_record_byte(block_0, 0x32, 9);
    set_player_direction_80(block_0);
    EXPECT_EQ(record_word(block_0, 0x22), 0xFE7F);
    EXPECT_EQ(record_byte(block_0, 0x32), 0);
    put_record_byte(block_0, 0x32, 9);
    // Code 5 is what the 0x80 setter writes as well, and the angle is already 0x80 from that call.
    // The 9 put into +0x32 must be cleared here too.
    set_player_code_5(block_0);
    EXPECT_EQ(record_byte(block_0, 0x12), 5);
    EXPECT_EQ(record_byte(block_0, 0x32), 0);
    EXPECT_EQ(record_byte(block_0, 0x26), 0x80);
}

TEST_F(player_extents_test, the_small_setters_and_tests)
{
    start();
    put_at(0, 200u << 16, 101);
    // Bits 4 and 5 of +0x03 are swapped by the facing: 0x3F becomes 0x2F for the first input and
    // 0x1F for the second. The low four bits survive both calls.
    put_record_byte(block_0, 0x03, 0x3F);
    EXPECT_EQ(set_facing_from_input(0x0900, block_0), 0x08);
    EXPECT_EQ(record_byte(block_0, 0x38), 2);
    EXPECT_EQ(record_byte(block_0, 0x06), 0x08);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x2F);
    EXPECT_EQ(set_facing_from_input(0x0000, block_0), 0x20);
    EXPECT_EQ(record_byte(block_0, 0x38), 1);
    EXPECT_EQ(record_byte(block_0, 0x03), 0x1F);

    // The order of the tests matters: 0x2000 gives pose 0 although bit 0 is set too, and bit 0
    // turns the falling pose 52 into 50.
    EXPECT_EQ(pick_pose_by_status(0x2001).pose, 0);
    EXPECT_EQ(pick_pose_by_status(0x0401).pose, 50);
    EXPECT_EQ(pick_pose_by_status(0x0400).pose, 52);
    EXPECT_EQ(pick_pose_by_status(0x0400).part_value, 0x1A);
    EXPECT_EQ(pick_pose_by_status(0x0000).pose, 47);

    // The rider stands at 200, and the window is not symmetric: a target may be one pixel to the
    // left or two to the right.
    for (const int16_t target : {198, 199, 200, 201, 202, 203}) {
        put_record_word(block_0 + 0x80, 0x2C, uint16_t(target));
        EXPECT_EQ(is_player_at_target_x(block_0), target >= 199 && target <= 202) << target;
    }

    put_record_word(block_0, 0x78, 5);
    stop_player_standing(block_0);
    EXPECT_EQ(record_word(block_0, 0x78), 0);
    EXPECT_EQ(record_word(block_0, 0x64), 6);
    EXPECT_EQ(record_word(block_0, 0x66), 21);

    EXPECT_TRUE(is_grab_bit_clear(block_0));
    put_record_byte(block_0 + 0x80, 0x40, 0x80);
    EXPECT_FALSE(is_grab_bit_clear(block_0));
}

TEST_F(player_extents_test, the_hang_poses_59_to_62_take_their_attack_box_and_the_others_hold)
{
    start();
    put_at(0, 200u << 16, 101);
    // 58 and 63 are the neighbours just outside the range. 315 is 59 + 256, so comparing only the
    // low byte of the pose would wrongly accept it.
    for (const uint16_t body_pose : {59, 62, 63, 58, 315}) {
        // The log is emptied for each pose because the check expects exactly one call.
        forget_rider_stand_ins();
        // 0x77 shows that +0x0A is left alone in the poses that only hold.
        put_record_byte(block_0, 0x0A, 0x77);
        put_record_word(block_0 + 0x80, 0x6C, body_pose);
        set_player_attack_box_for_pose(block_0);
        const bool hang = body_pose >= 59 && body_pose <= 62;
        EXPECT_EQ(call_names(), std::vector<std::string>{hang ? "set_part_hit_box" : "hold_player_in_pose"})
            << body_pose;
        EXPECT_EQ(record_byte(block_0, 0x0A), hang ? 3 : 0x77) << body_pose;
        if (hang) {
            // The box number counts from the first hang pose, so 59 gives 0 and 62 gives 3.
            EXPECT_EQ(call_log.calls[0].argument, body_pose - 59u);
        }
    }
}

TEST_F(player_extents_test, the_rider_sound_comes_from_the_byte_of_its_kind)
{
    // The code is the second byte of each pair: kind 2 reads offset 2 * 2 + 1 = 5, which holds 23.
    put_bytes(program, rider_sound_bytes, {0, 21, 0, 22, 0, 23, 0, 24});
    start();
    put_at(0, 200u << 16);
    put_record_byte(block_0, 0x20, 2);
    queue_rider_sound(block_0);
    EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{"queue_sound_code", 0, 23}}));
}

TEST_F(player_extents_test, the_automatic_step_moves_by_the_speeds_and_collects_a_touched_item)
{
    start();
    put_at(0, 200u << 16, 100, 5);
    // Each acceleration is added to its speed before the move. Across, 0x100 + 0x80 = 0x180 moves
    // 1.5 pixels to 201.5; upward, 0x200 - 0x40 = 0x1C0 moves 1.75 pixels to 101.75.
    put_record_word(block_0, 0x78, 0x0100);
    put_record_word(block_0, 0x7A, 0x0080);
    put_record_word(block_0, 0x7C, 0x0200);
    put_record_word(block_0, 0x7E, 0xFFC0);
    // Bit 0 reports the touch and is used up by the step, leaving 0x40. Code 0x3C in +0x6F reaches
    // the collect call as item 1.
    put_record_byte(block_0, 0x60, 0x41);
    put_record_byte(block_0, 0x6F, 0x3C);
    player_auto_step(block_0);
    EXPECT_EQ(record_long(block_0, 0x50), (201u << 16) + 0x8000);
    EXPECT_EQ(record_long(block_0, 0x54), (101u << 16) + 0xC000);
    EXPECT_EQ(record_word(block_0, 0x78), 0x0180);
    EXPECT_EQ(record_word(block_0, 0x7C), 0x01C0);
    EXPECT_EQ(record_byte(block_0, 0x60), 0x40);
    EXPECT_EQ(calls_named("player_collect_item"), (std::vector<logged_call>{{"player_collect_item", block_0, 1}}));
    // The second record receives the position after the move, not the one from before it.
    EXPECT_EQ(record_long(block_0 + 0x80, 0x38), record_long(block_0, 0x50));
    EXPECT_EQ(record_long(block_0 + 0x80, 0x3C), record_long(block_0, 0x54));

    forget_rider_stand_ins();
    // The first step cleared the touch bit, so it is set again; otherwise the missing collect call
    // would say nothing about code 10.
    put_record_byte(block_0, 0x60, 0x01);
    put_record_byte(block_0, 0x6F, 0x0A);
    player_auto_step(block_0);
    EXPECT_TRUE(calls_named("player_collect_item").empty()) << "code 10 is no item";
}

} // namespace
