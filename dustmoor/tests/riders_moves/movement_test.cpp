#include <array>

#include "dustmoor/riders/player_movement.h"
#include "dustmoor/tests/riders_moves/move_test_support.h"

namespace {

// Lies in the range start() zeroes but outside the rider's block, so a mount's fields never
// overlap those of the rider.
constexpr uint32_t mount = 0x180400;

// Copies 0x300 bytes from the rider's record on, auxiliary record included, so that a write to an
// unexpected field shows up in a before and after comparison.
std::array<uint8_t, 0x300> block_bytes()
{
    std::array<uint8_t, 0x300> bytes{};
    for (uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = read_sprite_byte(rider + i);
    return bytes;
}

void move(uint8_t stick)
{
    put_record_byte(rider, 0x70, stick);
    run_player_movement(rider);
}

// Angles run clockwise with up at 0x00, right at 0x40, down at 0x80 and left at 0xC0. For a pushed
// stick the code is the target divided by 0x20, plus 1: 0xE0 gives 7 + 1 = 8. The step takes the
// shorter way round from 0x40, so 0xE0, which is 0x60 back, gets -4; 0xC0 is exactly opposite and
// gets 4.
struct stick_row {
    uint8_t stick;
    uint8_t target;
    uint8_t code;
    int8_t step; // from the aim 0x40
};
constexpr stick_row sticks[] = {
    {0, 0x40, 0, 0}, {4, 0x00, 1, -4}, {8, 0x80, 5, 4}, {2, 0x40, 3, 0}, {1, 0xC0, 7, 4},
    {5, 0xE0, 8, -4}, {6, 0x20, 2, -4}, {9, 0xA0, 6, 4}, {10, 0x60, 4, 4},
};

struct movement : move_test {};

TEST_F(movement, a_mounted_rider_out_of_control_turns_the_mount_and_sits_at_its_point)
{
    for (const stick_row& row : sticks) {
        start();
        put_record_byte(rider, 0x2C, 4);
        put_record_long(rider_aux, 0x5C, mount);
        put_record_word(mount, 0x50, 300);
        put_record_word(mount, 0x54, 150);
        // Status 0x8000 stops movement in the next test, but with a mount set the stick still
        // turns the aim target and the rider is still placed on the mount. The speed of 0x0123
        // must come through unchanged.
        put_status(0x8000);
        put_aim(0x40);
        put_record_word(rider, 0x78, 0x0123);
        put_record_byte(rider, 0x32, 9);
        move(row.stick);
        SCOPED_TRACE(row.stick);
        EXPECT_EQ(record_byte(rider_aux, 0x73), row.target);
        EXPECT_EQ(record_byte(rider, 0x12), row.code);
        EXPECT_EQ(record_byte(rider, 0x32), 0);
        EXPECT_EQ(record_long(mount, 0x40), rider);
        EXPECT_EQ(int16_t(record_word(rider, 0x50)), 300 + mount_dx(4));
        EXPECT_EQ(int16_t(record_word(rider, 0x54)), 150 + mount_dy(4));
        EXPECT_EQ(speed_x(), 0x0123);
        EXPECT_EQ(int8_t(record_byte(rider_aux, 0x75)), row.step);
    }
}

TEST_F(movement, each_bit_of_0xe804_stops_every_routine)
{
    // The five bits add up to the mask 0xE804.
    for (uint16_t bit : {0x0004, 0x0800, 0x2000, 0x4000, 0x8000}) {
        for (const stick_row& row : sticks) {
            start();
            put_status(bit);
            put_record_word(rider, 0x78, 0x0200);
            // The stick is written before the snapshot, and move() is not used, because the stick
            // byte lies inside the compared block and would itself count as a change.
            put_record_byte(rider, 0x70, row.stick);
            const auto before = block_bytes();
            run_player_movement(rider);
            SCOPED_TRACE(testing::Message() << "bit " << bit << " stick " << int(row.stick));
            EXPECT_EQ(block_bytes(), before);
            EXPECT_TRUE(move_stand_ins.calls.empty());
        }
    }
}

TEST_F(movement, the_same_direction_held_builds_the_walking_poses_once)
{
    start();
    move(2);
    EXPECT_EQ(move_calls_named("start_player_pose").size(), 1u);
    EXPECT_EQ(move_calls_named("start_player_upper_pose").size(), 1u);
    EXPECT_EQ(move_calls_named("start_player_upper_pose")[0].first, 36u);
    EXPECT_EQ(record_byte(rider, 0x12), 3);
    EXPECT_EQ(speed_x(), 0x0180);
    forget_move_calls();
    // Zeroing the speed shows that the second frame sets it again, although the poses are not
    // rebuilt.
    put_record_word(rider, 0x78, 0);
    move(2);
    EXPECT_FALSE(was_called("start_player_pose"));
    EXPECT_FALSE(was_called("start_player_upper_pose"));
    EXPECT_EQ(speed_x(), 0x0180);
    move(1);
    EXPECT_EQ(speed_x(), -0x0180);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x10);
    EXPECT_EQ(record_byte(rider, 0x12), 7);
}

TEST_F(movement, held_right_on_dusty_ground_walks_raising_dust_every_12_frames)
{
    start();
    std::vector<int> dust_frames;
    // The log is emptied each frame, so a call found afterwards belongs to that frame. Dust comes
    // at 4, 16 and 28, 12 apart; the next would fall on 40, past the end of the loop. The sound
    // must come with the dust and not without it.
    for (int frame = 1; frame <= 30; ++frame) {
        put_record_word(rider, 0x36, 4); // ground kind 4
        forget_move_calls();
        move(2);
        ASSERT_EQ(speed_x(), 0x0180);
        if (was_called("spawn_player_part_kind_3")) {
            dust_frames.push_back(frame);
            EXPECT_EQ(move_calls_named("spawn_player_part_kind_3")[0], (move_call{"spawn_player_part_kind_3", rider, 0x80, 12}));
            EXPECT_EQ(move_calls_named("queue_sound_code"), (std::vector<move_call>{{"queue_sound_code", 0, 20, 0}}));
        } else {
            EXPECT_FALSE(was_called("queue_sound_code"));
        }
    }
    EXPECT_EQ(dust_frames, (std::vector<int>{4, 16, 28}));
}

TEST_F(movement, the_crouch_lowers_the_body_by_16_once)
{
    start();
    move(8);
    // The body goes down by 16 and the offset to the feet rises from -33 to -17, so the feet stay
    // at 84 - 17 = 67. A second frame of the same stick must not lower it again.
    EXPECT_EQ(record_word(rider, 0x54), 84);
    EXPECT_EQ(int16_t(record_word(rider_aux, 0x2E)), -17);
    EXPECT_TRUE(status_of() & 0x0001);
    EXPECT_EQ(record_byte(rider, 0x12), 5);
    EXPECT_EQ(aim_angle(), 0x40);
    move(8);
    EXPECT_EQ(record_word(rider, 0x54), 84);
    EXPECT_EQ(int16_t(record_word(rider_aux, 0x2E)), -17);
}

TEST_F(movement, on_a_moving_object_the_first_frame_counters_its_speed)
{
    struct row {
        uint8_t stick;
        int16_t expected;
        uint8_t flip, code;
    };
    // With the object moving at 0x30, right gives 0x80 - 0x30 = 0x50 and left 0x80 + 0x30 = 0xB0.
    // The diagonals 6 and 9 end with the codes of plain right and left, 3 and 7.
    for (const row& r : {row{2, 0x80 - 0x30, 0x00, 3}, row{1, 0x80 + 0x30, 0x10, 7}, row{6, 0x80 - 0x30, 0x00, 3},
                         row{9, 0x80 + 0x30, 0x10, 7}}) {
        start();
        put_status(0x0040);
        put_record_long(rider_aux, 0x5C, mount);
        put_record_word(mount, 0x78, 0x30);
        move(r.stick);
        SCOPED_TRACE(r.stick);
        EXPECT_EQ(speed_x(), r.expected);
        EXPECT_EQ(record_byte(rider, 0x0B), r.flip);
        EXPECT_EQ(record_byte(rider, 0x12), r.code);
        EXPECT_EQ(status_of() & 0x0181, 0x0080);
        // Changing the object's speed would turn 0x50 into 0x70 if the rider's speed were worked
        // out again on the second frame.
        put_record_word(mount, 0x78, 0x10);
        move(r.stick);
        EXPECT_EQ(speed_x(), r.expected) << "only the first frame sets the speed";
    }
}

TEST_F(movement, a_drop_from_a_hang_falls_face_down_with_the_grab_mark_and_lands_without_it)
{
    start();
    put_status(0x00A0);
    // Bit 0x80 at auxiliary +0x40 decides the outcome of the drop: with it the rider falls at
    // 0xFE80, which is -0x0180, and does not land; without it, in the second half, the hang ends
    // in land_player with no vertical speed.
    put_record_byte(rider_aux, 0x40, 0x80);
    move(8);
    EXPECT_EQ(speed_y(), int16_t(0xFE80));
    EXPECT_EQ(record_byte(rider, 0x26), 0x80);
    EXPECT_EQ(aim_angle(), 0x80);
    EXPECT_EQ(record_byte(rider, 0x25), 4);
    EXPECT_EQ(record_byte(rider, 0x12), 5);
    EXPECT_FALSE(was_called("land_player"));

    start();
    put_status(0x00A0);
    move(8);
    EXPECT_EQ(speed_y(), 0);
    EXPECT_EQ(status_of() & 0x00A0, 0);
    EXPECT_TRUE(was_called("land_player"));
    EXPECT_EQ(aim_angle(), 0x40);
}

TEST_F(movement, neutral_in_the_air_turns_the_aim_along_the_travel)
{
    start();
    put_status(0x0002);
    put_record_word(rider, 0x78, 0x0100);
    put_record_byte(rider, 0x0B, 0x10);
    // The rider travels right but is mirrored and aims up-left, so both the mirror bit and the aim
    // have to change.
    put_aim(0xE0);
    move(0);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x00);
    EXPECT_EQ(aim_angle(), 0x40);
    EXPECT_EQ(record_byte(rider, 0x25), 2);
    EXPECT_TRUE(was_called("pose_player_by_direction"));

    start();
    put_status(0x0002);
    put_record_word(rider, 0x78, 0x0100);
    put_record_byte(rider, 0x0B, 0x10);
    // With the aim straight up the mirror bit stays, and the aim turns to 0xC0, the left that the
    // mirror bit stands for, despite travel to the right.
    put_aim(0x00);
    move(0);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x10) << "straight up is never mirrored";
    EXPECT_EQ(aim_angle(), 0xC0);
    EXPECT_TRUE(was_called("pose_player_by_direction"));
}

TEST_F(movement, neutral_with_a_held_pose_stops_and_reposes_only_standing)
{
    // The second status adds the crouch bit 0x0001: the speed is stopped in both cases, but the
    // pose is applied again only without that bit.
    for (uint16_t stance : {uint16_t(0x0200), uint16_t(0x0201)}) {
        start();
        put_status(stance);
        put_record_word(rider, 0x78, 0x0180);
        move(0);
        EXPECT_EQ(speed_x(), 0);
        EXPECT_EQ(was_called("reapply_player_pose_default"), stance == 0x0200);
    }
}

TEST_F(movement, the_aim_hold_timer_starts_action_7_when_it_runs_out_and_wraps_from_0)
{
    start();
    put_status(0x0100);
    put_record_word(rider_aux, 0x56, 1);
    move(0);
    EXPECT_EQ(action(), 7);
    EXPECT_EQ(move_calls_named("start_player_upper_pose")[0].first, 37u);

    start();
    put_status(0x0100);
    // The count goes down before it is tested, so 1 reaches 0 and starts the action, while 0 wraps
    // to 0xFFFF and starts nothing.
    put_record_word(rider_aux, 0x56, 0);
    move(0);
    EXPECT_EQ(record_word(rider_aux, 0x56), 0xFFFF);
    EXPECT_EQ(action(), 0);
}

TEST_F(movement, up_with_the_terrain_flag_climbs_and_on_horseback_stops_the_horse)
{
    start();
    put_record_byte(rider_aux, 0x40, 0x80);
    move(4);
    EXPECT_EQ(speed_y(), 0x0180);
    EXPECT_EQ(aim_angle(), 0);
    EXPECT_EQ(record_byte(rider, 0x12), 1);

    start();
    put_status(0x0008);
    put_record_word(rider, 0x78, 0x0200);
    move(4);
    EXPECT_EQ(speed_x(), 0);
    EXPECT_EQ(move_calls_named("reapply_pose_by_flag")[0].first, 0x010A00FBu);
    EXPECT_EQ(record_byte(rider, 0x12), 1);
}

} // namespace

namespace {

struct walking_paths : move_test {
    // Inside this fixture's tests this member hides the function of the same name above; it takes
    // the same two steps.
    void move(uint8_t stick)
    {
        put_record_byte(rider, 0x70, stick);
        run_player_movement(rider);
    }
};

TEST_F(walking_paths, a_hang_ends_with_contact_facing_away_else_climbs_or_drops)
{
    start();
    put_status(0x0020);
    put_record_word(rider, 0x36, 0x0040);
    // Mirrored means facing left, so up-right points away from the contact and ends the hang. The
    // next case keeps the contact and the stick but drops the mirror bit, and gets the high jump
    // instead.
    put_record_byte(rider, 0x0B, 0x10);
    move(6);
    EXPECT_EQ(status_of() & 0x0020, 0);
    EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 0u);
    EXPECT_EQ(move_calls_named("start_player_upper_pose")[0].first, 17u);
    EXPECT_EQ(action(), 9);
    EXPECT_EQ(speed_x(), 0x0180);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x00);
    EXPECT_EQ(aim_angle(), 0x20);
    EXPECT_EQ(record_byte(rider, 0x12), 2);

    start();
    put_status(0x0020);
    put_record_word(rider, 0x36, 0x0040);
    move(6);
    EXPECT_TRUE(was_called("start_player_high_jump")) << "facing right up-right climbs or jumps off";

    start();
    put_status(0x0020);
    move(10);
    EXPECT_TRUE(was_called("land_player")) << "down-right drops";
    EXPECT_FALSE(was_called("start_player_high_jump"));
}

TEST_F(walking_paths, special_ground_takes_the_turn_poses_once)
{
    struct row {
        uint8_t stick;
        uint16_t body, upper;
        uint8_t aim, code;
    };
    for (const row& r : {row{6, 323, 324, 0x20, 2}, row{9, 331, 332, 0xA0, 6}, row{8, 335, 336, 0x80, 5}}) {
        start();
        put_status(0x0090);
        put_record_word(rider, 0x78, 0x0100);
        move(r.stick);
        SCOPED_TRACE(int(r.stick));
        EXPECT_EQ(move_calls_named("reapply_player_pose_default")[0].first, r.body);
        EXPECT_EQ(move_calls_named("reapply_saved_pose_plain")[0].first, r.upper);
        EXPECT_EQ(aim_angle(), r.aim);
        EXPECT_EQ(record_byte(rider, 0x12), r.code);
        EXPECT_EQ(speed_x(), 0);
        // The second frame with the same stick must make no calls at all, which is what keeps the
        // turn poses from restarting while the stick is held.
        forget_move_calls();
        move(r.stick);
        EXPECT_TRUE(move_stand_ins.calls.empty());
    }
}

TEST_F(walking_paths, riding_poses_the_horse_for_the_aim_and_walks)
{
    struct row {
        uint8_t stick;
        uint16_t status;
        uint32_t pair;
        uint16_t status_after;
        int16_t speed;
    };
    // On the ground bit 0x0100 gives way to 0x0080, so 0x0108 becomes 0x0088. In the air, with bit
    // 0x0002 set, 0x0100 is just cleared and the speed after one frame is 0x60 instead of 0x180.
    for (const row& r : {row{2, 0x0108, 0x01120101, 0x0088, 0x180},
                         row{9, 0x0109, 0x017F017F, 0x0089, -0x180},
                         row{5, 0x010A, 0x00F700E9, 0x000A, -0x60}}) {
        start();
        put_status(r.status);
        put_record_word(rider_aux, 0x6C, 206);
        move(r.stick);
        SCOPED_TRACE(int(r.stick));
        EXPECT_EQ(move_calls_named("reapply_pose_by_flag").at(0).first, r.pair);
        EXPECT_EQ(status_of(), r.status_after);
        EXPECT_EQ(speed_x(), r.speed);
        EXPECT_EQ(record_byte(rider, 0x12), uint8_t(((aim_angle() >> 5) + 1)));
    }
}

TEST_F(walking_paths, the_level_walk_on_special_ground_needs_ground_kind_5_overhead)
{
    start();
    put_status(0x0010);
    move(2);
    EXPECT_EQ(status_of() & 0x0010, 0);
    EXPECT_TRUE(was_called("land_player"));

    start();
    put_status(0x0010);
    put_record_word(rider_aux, 0x6C, 37);
    // This is set after start(), which would have removed it. It ignores the offsets it is given,
    // so every probe in the frame reports contact with surface 5.
    move_stand_ins.terrain = [](int16_t, int16_t) {
        terrain_probe_result answer{};
        answer.contact = true;
        answer.surface = 5;
        return answer;
    };
    move(1);
    EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 1u);
    EXPECT_EQ(move_calls_named("rebuild_player_pose"), (std::vector<move_call>{{"rebuild_player_pose", rider, 37, 6}}));
    EXPECT_EQ(speed_x(), -0x0100);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x10);
    EXPECT_EQ(aim_angle(), 0xC0);
}

TEST_F(walking_paths, a_crouch_aims_down_the_diagonal_only_with_the_down_aim_test)
{
    struct row {
        uint16_t contact;
        uint8_t stage, scroll_flag;
        uint8_t aim;
        uint32_t pair;
    };
    // The aim reaches 0x60 through contact bit 0x0800, or in stage 5 while the scroll flag is 0;
    // otherwise it stays level at 0x40. The direction code is 4 in all rows because it follows the
    // stick, while +0x25 follows the aim: 0x40 gives 2 and 0x60 gives 3.
    for (const row& r : {row{0x0000, 0, 0, 0x40, 0x01850182}, row{0x0800, 0, 0, 0x60, 0x01780175},
                         row{0x0000, 5, 0, 0x60, 0x01780175}, row{0x0000, 5, 1, 0x40, 0x01850182}}) {
        start();
        write_work_byte(stage_number, r.stage);
        write_work_byte(scroll_flag_1060ad, r.scroll_flag);
        put_status(0x0001);
        put_record_word(rider, 0x36, r.contact);
        put_record_word(rider, 0x78, 0x0100);
        move(10);
        SCOPED_TRACE(testing::Message() << r.contact << " stage " << int(r.stage));
        EXPECT_EQ(aim_angle(), r.aim);
        EXPECT_EQ(record_byte(rider, 0x25), r.aim >> 5);
        EXPECT_EQ(move_calls_named("reapply_pose_by_flag").at(0).first, r.pair);
        EXPECT_EQ(record_byte(rider, 0x12), 4);
        EXPECT_EQ(speed_x(), 0);
        EXPECT_EQ(record_word(rider, 0x66), 11);
    }
}

TEST_F(walking_paths, in_the_air_with_a_held_pose_only_the_speed_up_and_the_direction)
{
    start();
    // 0x0302 combines the air bit 0x0002, the held-pose bit 0x0200 and bit 0x0100; the frame
    // clears just the last, leaving 0x0202, and the empty log proves that the held pose is left
    // alone.
    put_status(0x0302);
    put_record_byte(rider, 0x2C, 1);
    move(6);
    EXPECT_EQ(speed_x(), 96);
    EXPECT_EQ(record_byte(rider, 0x26), 0x20);
    EXPECT_EQ(record_byte(rider, 0x25), 1);
    EXPECT_EQ(status_of(), 0x0202);
    EXPECT_TRUE(move_stand_ins.calls.empty());
}

TEST_F(walking_paths, down_with_an_object_held_crouches_by_8_on_the_ground)
{
    start();
    put_record_byte(rider, 0x2E, 1);
    // The mirror bit decides the aim here: the stick points down, yet the expected aim is level to
    // the left, 0xC0. The body lowers by 8 instead of 16, and the feet again stay put at 92 - 25 =
    // 67.
    put_record_byte(rider, 0x0B, 0x10);
    move(8);
    EXPECT_EQ(record_word(rider, 0x54), 92);
    EXPECT_EQ(int16_t(record_word(rider_aux, 0x2E)), -25);
    EXPECT_EQ(record_word(rider, 0x66), 16);
    EXPECT_EQ(aim_angle(), 0xC0);
    EXPECT_EQ(record_byte(rider, 0x12), 5);
    EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 48u);
}

} // namespace
