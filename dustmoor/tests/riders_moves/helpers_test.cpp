/*
 * Checks the movement helpers that the action steps build on: turning the aim, seating the rider
 * on a mount, walking over ground kinds, choosing body poses, jumping, climbing and probing
 * overhead. Most tests are tables of rows, and each row begins with start() so that no state
 * passes between them. The helpers read the rider's record and its companion at rider_aux and
 * write speeds, angles, poses and scripts back there. Pose changes are read from the recorded
 * calls, the rest from memory.
 */
#include "dustmoor/riders/code_tables.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/tests/riders_moves/move_test_support.h"

namespace {

// The record linked at rider_aux 0x5C, from which the seat position and a sprite byte are taken.
constexpr uint32_t mount = 0x180400;

struct helpers : move_test {};

TEST_F(helpers, the_turn_step_is_4_toward_the_nearer_side_and_plus_4_toward_the_opposite)
{
    struct row {
        uint8_t aim, target;
        int8_t step;
    };
    // The difference is taken modulo 256, so 0x00 to 0xFE is 2 backwards and gives -4, and 0xFE to
    // 0x00 gives 4. Exactly half a turn, as from 0xFE to 0x7E, counts as forward. The size of the
    // step is 4 even for a distance of 2.
    for (const row& r : {row{0x40, 0x00, -4}, row{0x40, 0x80, 4}, row{0x40, 0xC0, 4}, row{0x40, 0x40, 0},
                         row{0x00, 0xFE, -4}, row{0xFE, 0x00, 4}, row{0xFE, 0x7E, 4}}) {
        start();
        put_aim(r.aim);
        set_aim_turn_step(rider, r.target);
        SCOPED_TRACE(testing::Message() << int(r.aim) << " -> " << int(r.target));
        EXPECT_EQ(record_byte(rider_aux, 0x73), r.target);
        EXPECT_EQ(int8_t(record_byte(rider_aux, 0x75)), r.step);
    }
}

TEST_F(helpers, the_mount_point_is_chosen_by_sixteenths_of_the_aim)
{
    // 0x40, 0x47 and 0x4F share sixteenth 4 and so one seat offset; 0xF0 reaches the last one, 15.
    for (uint8_t aim : {uint8_t(0x40), uint8_t(0x47), uint8_t(0x4F), uint8_t(0xF0)}) {
        start();
        put_record_long(rider_aux, 0x5C, mount);
        put_record_word(mount, 0x50, 250);
        put_record_word(mount, 0x54, 90);
        // The word after the whole x position. Writing x as a long would wipe it.
        put_record_word(rider, 0x52, 0x1234);
        put_aim(aim);
        place_rider_on_mount(rider);
        SCOPED_TRACE(int(aim));
        EXPECT_EQ(int16_t(record_word(rider, 0x50)), 250 + mount_dx(aim >> 4));
        EXPECT_EQ(int16_t(record_word(rider, 0x54)), 90 + mount_dy(aim >> 4));
        EXPECT_EQ(record_word(rider, 0x52), 0x1234) << "the fraction stays";
        // The link must run both ways: the mount's record has to point back at the rider.
        EXPECT_EQ(record_long(mount, 0x40), rider);
    }
}

TEST_F(helpers, dust_rises_when_the_countdown_passes_from_1_and_waits_after_0)
{
    start();
    put_record_word(rider, 0x36, 4);
    put_record_byte(rider, 0x32, 1);
    walk_player(rider, 0x0180);
    EXPECT_EQ(record_byte(rider, 0x32), 12);
    EXPECT_EQ(move_call_names(), (std::vector<std::string>{"spawn_player_part_kind_3", "queue_sound_code"}));

    start();
    put_record_word(rider, 0x36, 4);
    // Starting from 0 the byte wraps to 255 with no dust, so dust comes only on the step from 1,
    // which reloads the countdown with 12.
    put_record_byte(rider, 0x32, 0);
    walk_player(rider, 0x0180);
    EXPECT_EQ(record_byte(rider, 0x32), 255);
    EXPECT_TRUE(move_stand_ins.calls.empty());

    start();
    put_record_word(rider, 0x36, 3);
    put_record_byte(rider, 0x32, 1);
    walk_player(rider, 0x0180);
    EXPECT_EQ(record_byte(rider, 0x32), 1) << "only ground kind 4 counts";
}

TEST_F(helpers, slopes_give_the_vertical_speed_by_facing)
{
    struct row {
        uint16_t ground;
        uint8_t flip;
        int16_t y_speed;
    };
    // Ground kinds 1 and 2 are mirror images: the sign of the vertical speed turns over with the
    // kind and again with the facing. Its size is that of the walking speed.
    for (const row& r : {row{1, 0x00, 0x180}, row{1, 0x10, -0x180}, row{2, 0x00, -0x180}, row{2, 0x10, 0x180},
                         row{0, 0x00, 0}}) {
        start();
        put_record_word(rider, 0x36, r.ground);
        put_record_byte(rider, 0x0B, r.flip);
        // A leftover vertical speed, so that the row for flat ground proves it is set to 0 and not
        // merely left alone.
        put_record_word(rider, 0x7C, 0x0555);
        // 0xFE80 is -0x180 as a signed word, the walking speed to the left.
        walk_player(rider, r.flip ? 0xFE80 : 0x0180);
        SCOPED_TRACE(testing::Message() << r.ground << " flip " << int(r.flip));
        EXPECT_EQ(speed_y(), r.y_speed);
        EXPECT_EQ(speed_x(), r.flip ? -0x180 : 0x180);
    }
}

TEST_F(helpers, holding_an_object_with_a_held_pose_keeps_the_speed)
{
    start();
    put_record_byte(rider, 0x2E, 1);
    // Bit 0x80 is used up by the call and bit 0x0200 stays, while the old speed 0x40 is kept in
    // place of the requested 0x180.
    put_status(0x0280);
    put_record_word(rider, 0x78, 0x0040);
    walk_player(rider, 0x0180);
    EXPECT_EQ(speed_x(), 0x0040);
    EXPECT_EQ(status_of(), 0x0200);
}

TEST_F(helpers, the_horse_sets_by_pose_flags_rider_kind_and_aim)
{
    struct row {
        uint8_t kind, flags, aim;
        uint16_t pose, built;
        uint32_t script;
    };
    // Rider kind 2 or flag 0x02 moves a pose to the upper set, 98 higher: 206 becomes 304 and 212
    // becomes 310. Otherwise 206 stays, and 288 from outside the set enters it at 207. The script
    // offsets 0, 8 and 12 are entries 0, 2 and 3 of 4 bytes each.
    for (const row& r : {row{2, 0x00, 0xE0, 206, 304, 0x06631C + 8}, row{0, 0x00, 0xE0, 206, 206, 0x066188 + 8},
                         row{0, 0x02, 0x40, 212, 310, 0x06631C + 0}, row{0, 0x00, 0x40, 288, 207, 0x066188 + 12}}) {
        start();
        put_record_byte(rider, 0x20, r.kind);
        put_record_byte(rider, 0x27, r.flags);
        // The byte at 0x0A has to come back as the second argument of the rebuild call, so the
        // hold runs on through the pose change.
        put_record_byte(rider, 0x0A, 3);
        put_aim(r.aim);
        put_record_word(rider_aux, 0x6C, r.pose);
        pose_rider_for_aim(rider);
        SCOPED_TRACE(r.pose);
        EXPECT_EQ(move_calls_named("rebuild_player_pose"),
                  (std::vector<move_call>{{"rebuild_player_pose", rider, r.built, 3}}));
        EXPECT_EQ(record_long(rider, 0x48), r.script);
        EXPECT_EQ(record_word(rider, 0x64), 8);
        EXPECT_EQ(record_word(rider, 0x66), 11);
        EXPECT_EQ(record_word(rider, 0x6A), 33);
    }
}

TEST_F(helpers, the_horse_in_the_air_chooses_its_pair_by_the_stance_kind)
{
    start();
    // Here it is the kind at 0x2D that picks the upper set, taking 204 to 302.
    put_record_byte(rider, 0x2D, 2);
    put_aim(0xE0);
    put_record_word(rider_aux, 0x6C, 204);
    pose_rider_airborne_for_aim(rider);
    EXPECT_EQ(move_calls_named("reapply_player_pose_default")[0].first, 302u);
}

TEST_F(helpers, the_low_body_keeps_a_pose_outside_the_horse_sets)
{
    start();
    put_record_word(rider_aux, 0x6C, 100);
    pose_rider_crouched_for_aim(rider);
    EXPECT_EQ(move_calls_named("rebuild_player_pose")[0].first, 100u);
    // The script entry follows from the pose: 103 & 7 is 7, which is 28 bytes into the table.
    EXPECT_EQ(record_long(rider, 0x48), 0x066270u + 4 * ((100 + 3) & 7));
    EXPECT_EQ(record_word(rider, 0x64), 8);
    EXPECT_EQ(record_word(rider, 0x66), 6);
    EXPECT_EQ(record_word(rider, 0x68), 2);
    EXPECT_EQ(record_word(rider, 0x6A), 18);

    start();
    // The way back from the horse set: 207 becomes 288, and the script is then chosen by the new
    // number, 291 & 7 = 3, not by the old one.
    put_record_word(rider_aux, 0x6C, 207);
    pose_rider_crouched_for_aim(rider);
    EXPECT_EQ(move_calls_named("rebuild_player_pose")[0].first, 288u);
    EXPECT_EQ(record_long(rider, 0x48), 0x066270u + 4 * ((288 + 3) & 7));
}

TEST_F(helpers, jumping_off_a_hang_facing_left_leaves_both_angles_right)
{
    start();
    put_record_byte(rider, 0x0B, 0x10);
    // This is 0x1000, 0x80 and 0x20 together, so a single call shows which bits the jump clears.
    put_status(0x10A0);
    put_record_word(rider, 0x36, 0x0041);
    climb_or_jump_off(rider);
    EXPECT_EQ(speed_x(), -0x200);
    EXPECT_EQ(record_byte(rider, 0x26), 0x40);
    EXPECT_EQ(aim_angle(), 0x40);
    EXPECT_EQ(record_byte(rider, 0x25), 2);
    EXPECT_EQ(status_of(), 0x1000) << "bit 0x1000 stays, 0x80 and 0x20 go";
    // The full long is saved, so the fraction of the y position is kept with it.
    EXPECT_EQ(record_long(rider_aux, 0x60), record_long(rider, 0x54));
    EXPECT_EQ(record_word(rider_aux, 0x36), 0x0041);
    EXPECT_TRUE(was_called("start_player_high_jump"));

    start();
    put_status(0x1020);
    // This byte turns the same call from a jump into a climb, which sets status bit 0x80, where
    // the jump clears it.
    put_record_byte(rider_aux, 0x40, 0x80);
    climb_or_jump_off(rider);
    EXPECT_EQ(speed_y(), 0x0180);
    EXPECT_EQ(status_of(), 0x00A0) << "the climb clears bit 0x1000";
    EXPECT_FALSE(was_called("start_player_high_jump"));
}

TEST_F(helpers, the_head_probe_finds_ground_kind_5_and_its_layer)
{
    struct row {
        bool contact;
        uint16_t result;
        bool found;
        uint8_t layer;
    };
    // Bits above the kind are ignored when matching: 0x0805 still counts as 5, and its bit 0x0800
    // picks layer 0x20 in place of 0x10. Kind 5 without contact is not a find.
    for (const row& r : {row{true, 5, true, 0x10}, row{true, 0x0805, true, 0x20}, row{true, 4, false, 0},
                         row{false, 5, false, 0}}) {
        start();
        // The row is captured by value because the stored function outlives this pass of the loop.
        move_stand_ins.terrain = [r](int16_t, int16_t) {
            terrain_probe_result answer{};
            answer.contact = r.contact;
            answer.surface = r.result;
            return answer;
        };
        EXPECT_EQ(probe_head_height(rider), r.found);
        EXPECT_EQ(move_calls_named("probe_terrain_8_plain")[0].second, 34u);
        EXPECT_EQ(record_byte(rider, 0x03) & 0x30, r.layer);
    }
}

TEST_F(helpers, the_jump_steps_aim_and_start_their_jumps)
{
    struct row {
        uint32_t address;
        uint8_t aim, flip;
        uint32_t speeds, kind;
    };
    // The speeds hold x in the upper word and y in the lower: 0xFE000600 is -0x200 across and
    // 0x600 in y. The first step starts a jump with no speed and must leave aim and flip as they
    // were.
    for (const row& r : {row{0x054D80, 0x77, 0x05, 0x00000000, 2}, row{0x054DC0, 0x40, 0x00, 0x02000600, 1},
                         row{0x054DC8, 0x20, 0x00, 0x02000600, 1}, row{0x054E36, 0xC0, 0x10, 0xFE000600, 1},
                         row{0x054E3E, 0xE0, 0x10, 0xFE000600, 1}}) {
        start();
        // 0x77 here and 0x05 below match none of the values the other four steps set, so a value
        // left unwritten would show.
        put_aim(0x77);
        put_record_byte(rider, 0x0B, 0x05);
        run_code_table_target(r.address, rider);
        SCOPED_TRACE(r.address);
        EXPECT_EQ(aim_angle(), r.aim);
        EXPECT_EQ(record_byte(rider, 0x0B), r.flip);
        EXPECT_EQ(move_calls_named("start_player_jump_from_step"),
                  (std::vector<move_call>{{"start_player_jump_from_step", rider, r.speeds, r.kind}}));
    }
}

} // namespace

namespace {

struct pose_helpers : move_test {};

TEST_F(pose_helpers, the_phase_angle_pose_sets_the_flip_and_the_parts_sprite_bytes)
{
    start();
    put_record_long(rider_aux, 0x5C, mount);
    put_record_byte(mount, 0x06, 0x44);
    put_record_byte(rider_aux, 0x64, 0x20);
    // The low byte of the flip word goes to the rider's flip byte, and its top bit becomes bit 3
    // in each of the five parts. The pose is 500 + 9.
    put_aim(0x90); // k = 9: flip word 0x8010
    pose_player_by_phase_angle(rider);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x10);
    for (uint32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(record_byte(rider + 0x80 * n, 0x03) & 0x08, 0x08) << n;
        EXPECT_EQ(record_byte(rider + 0x80 * n, 0x06), 0x20) << n;
    }
    EXPECT_EQ(record_byte(rider, 0x06), 0x22) << "half the mount's sprite byte";
    EXPECT_EQ(move_call_names(), (std::vector<std::string>{"reapply_player_pose_default", "reapply_saved_pose_blink"}));
    EXPECT_EQ(move_calls_named("reapply_player_pose_default")[0].first, 509u);

    forget_move_calls();
    // Run on the same state, so the flip bits set before must be actively cleared. The rider now
    // takes the plain sprite byte 0x20, no longer half of the mount's 0x44.
    put_aim(0x30); // k = 3: flip word 0
    pose_player_by_phase_angle(rider);
    EXPECT_EQ(record_byte(rider, 0x0B), 0x00);
    EXPECT_EQ(record_byte(rider + 0x100, 0x03) & 0x08, 0);
    EXPECT_EQ(record_byte(rider, 0x06), 0x20);
}

TEST_F(pose_helpers, the_pose_family_by_stance_kind_held_object_and_status_copy)
{
    struct row {
        void (*member)(uint32_t, uint16_t);
        uint8_t stance_kind, held;
        uint16_t status;
        const char* call;
        uint32_t argument;
    };
    // A null call means that no pose may be started. Status 0x1000 stops the level pose in stance
    // kind 1 but not in kind 0, and 0x0200 stops it while an object is held. Pair arguments carry
    // the paired pose in the upper half: 0x0072004C is 114 and 76.
    const row rows[] = {
        {pose_upper_body_airborne_up_diagonal, 0, 0, 0x0000, "pose_by_rider_index", 0},
        {pose_upper_body_airborne_up_diagonal, 0, 0, 0x1000, nullptr, 0},
        {pose_upper_body_airborne_level, 0, 0, 0x1000, "pose_by_rider_index", 0},
        {pose_upper_body_down_diagonal, 0, 0, 0x0000, "start_player_upper_pose", 36},
        {pose_upper_body_level, 0, 0, 0x0080, nullptr, 0},
        {pose_upper_body_airborne_level, 1, 0, 0x0000, "reapply_pose_by_flag", 0x006E0000},
        {pose_upper_body_up_diagonal, 1, 0, 0x0000, "reapply_pose_by_flag", 0x006A0047},
        {pose_upper_body_airborne_down_diagonal, 1, 0, 0x0000, "reapply_pose_by_flag", 0x0072004C},
        {pose_upper_body_level, 1, 1, 0x0000, "start_player_upper_pose", 46},
        {pose_upper_body_level, 1, 1, 0x0200, nullptr, 0},
        {pose_upper_body_airborne_level, 1, 0, 0x1000, nullptr, 0},
    };
    for (const row& r : rows) {
        start();
        put_record_byte(rider, 0x2C, r.stance_kind);
        put_record_byte(rider, 0x2E, r.held);
        put_record_word(rider_aux, 0x6C, 5);
        put_record_byte(rider, 0x0A, 9);
        put_record_byte(rider, 0x75, 2); // an aim running: the stance member does not restart it
        r.member(rider, r.status);
        SCOPED_TRACE(testing::Message() << "stance " << int(r.stance_kind) << " held " << int(r.held) << " status "
                                        << r.status);
        if (!r.call) {
            EXPECT_TRUE(move_stand_ins.calls.empty());
            continue;
        }
        // Checked before the first entry is read, and it also rules out a second pose call.
        ASSERT_EQ(move_stand_ins.calls.size(), 1u);
        EXPECT_EQ(move_stand_ins.calls[0].name, r.call);
        EXPECT_EQ(move_stand_ins.calls[0].first, r.argument);
    }
    start();
    put_record_word(rider_aux, 0x6C, 5);
    put_record_byte(rider, 0x0A, 9);
    // The table shows that status 0x80 makes no call here; this shows what happens instead: a
    // script is stored at rider_aux 0x48, and the body's hold byte 9 is copied to the upper body's
    // at 0x17.
    pose_upper_body_level(rider, 0x0080);
    EXPECT_EQ(record_long(rider_aux, 0x48), 0x065F80u);
    EXPECT_EQ(record_byte(rider, 0x17), 9);
}

} // namespace
