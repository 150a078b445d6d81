/*
 * Checks how the aim angle becomes a direction, and how that direction, the stance bits and the
 * pose flags settle whether a pose is shown or a shot leaves. The joystick sets direction, angle
 * and facing; the aim routine then picks a table entry, shows a pose pair or fires, and moves the
 * action on. Action 1 asks for the aim step, 2 follows a shot and 4 follows an aim that ended
 * without one. The tests see the shots and poses only through the recorded calls.
 */
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_aiming.h"
#include "dustmoor/tests/riders_moves/move_test_support.h"

namespace {

// Packs two pose numbers into one long, the paired one in the upper half: pair_of(76, 114) is
// 0x0072004C.
constexpr uint32_t pair_of(uint16_t normal, uint16_t paired) { return uint32_t(paired) << 16 | normal; }
// The same packing by bytes: scripts_of(16, 25) is 0x1910.
constexpr uint32_t scripts_of(uint8_t normal, uint8_t paired) { return uint32_t(paired) << 8 | normal; }

struct aiming : move_test {
    // at(0) throws when the call was never made, so a missing pose fails the test and does not
    // read past an empty list.
    uint32_t shown_pair() { return move_calls_named("reapply_pose_by_flag").at(0).first; }
    size_t shots() { return move_calls_named("select_rider_body_stream").size(); }
};

TEST_F(aiming, the_aim_direction_is_the_angle_s_top_three_bits)
{
    struct row {
        uint8_t aim;
        uint32_t pair;
    };
    // Shifted right by 5, 0x5F gives 2 and 0x60 gives 3, so neighbouring angles fall into
    // different directions, while 0x9F is the last angle of direction 4.
    for (const row& r : {row{0x5F, pair_of(0, 110)}, row{0x60, pair_of(76, 114)}, row{0x00, pair_of(66, 102)},
                         row{0x9F, pair_of(79, 118)}}) {
        start();
        put_aim(r.aim);
        put_record_byte(rider, 0x75, 1);
        // The second argument, true, asks for the pose without a shot; the tests below pass false
        // to let one leave.
        run_player_aim_direction(rider, true);
        SCOPED_TRACE(int(r.aim));
        EXPECT_EQ(shown_pair(), r.pair);
        EXPECT_EQ(shots(), 0u);
        EXPECT_EQ(action(), 4) << "shown without a shot, the aim ends";
    }
}

TEST_F(aiming, the_table_follows_stance_bits_3_and_4)
{
    struct row {
        uint16_t stance;
        uint32_t pair;
        bool fires;
    };
    // 0x0018 gives the same pair as 0x0008, so bit 3 wins over bit 4. Bit 4 alone fires although
    // no shot was asked for; the pair 0 in that row is a filler and is not compared.
    for (const row& r : {row{0x0018, pair_of(251, 266), false}, row{0x0008, pair_of(251, 266), false},
                         row{0x0010, 0, true}, row{0x0000, pair_of(66, 102), false}}) {
        start();
        put_status(r.stance);
        put_aim(0x00);
        put_record_byte(rider, 0x75, 1);
        run_player_aim_direction(rider, true);
        SCOPED_TRACE(r.stance);
        EXPECT_EQ(shots(), r.fires ? 1u : 0u);
        if (!r.fires) {
            EXPECT_EQ(shown_pair(), r.pair);
        }
    }
}

TEST_F(aiming, entry_0x053fc8_takes_the_stance_bit_0_values)
{
    start();
    put_status(0x0001);
    put_record_byte(rider, 0x27, 0x02);
    put_aim(0x80);
    run_player_aim_direction(rider, true);
    EXPECT_EQ(move_calls_named("reapply_pose_by_flag").at(0).first, pair_of(122, 125));

    start();
    put_status(0x0001);
    put_record_byte(rider, 0x27, 0x02);
    put_aim(0x80);
    put_record_byte(rider, 0x75, 1);
    // The same entry and aim as above, but allowed to fire: the upper body now gets a script pair
    // in place of the pose pair, and the action goes to 2, not 4.
    run_player_aim_direction(rider, false);
    EXPECT_EQ(move_calls_named("start_pose_with_flag_27"),
              (std::vector<move_call>{{"start_pose_with_flag_27", rider, scripts_of(16, 25), 0}}));
    EXPECT_EQ(shots(), 1u);
    EXPECT_EQ(action(), 2);
}

TEST_F(aiming, the_standing_entries_fire_with_the_no_fire_flag)
{
    start();
    put_status(0x0010);
    // The body's angle differs from the aim of 0 written below, so the result shows which of the
    // two wins.
    put_record_byte(rider, 0x26, 0x10);
    put_record_word(rider, 0x78, 0x0180);
    put_aim(0x00);
    put_record_byte(rider, 0x75, 1);
    run_player_aim_direction(rider, true);
    EXPECT_EQ(aim_angle(), 0x10) << "the aim takes the body's angle";
    EXPECT_EQ(speed_x(), 0);
    EXPECT_EQ(move_calls_named("reapply_player_pose_default").at(0).first, 319u);
    EXPECT_EQ(move_calls_named("start_player_upper_pose").at(0).first, 84u);
    EXPECT_EQ(move_calls_named("queue_sound_code").at(0).first, rider_0_shot_sound);
    EXPECT_EQ(status_of() & 0x0200, 0x0200);
    EXPECT_EQ(action(), 2);
    EXPECT_EQ(shots(), 1u);
}

TEST_F(aiming, no_shot_leaves_at_the_shot_limit_or_without_a_free_record)
{
    // Two separate reasons for no shot: the rider's count at 0x16 has reached 3, or all eight shot
    // records have a nonzero byte at 0x02. Both must end like an aim shown without a shot, silent
    // and in action 4.
    for (int blocked = 0; blocked < 2; ++blocked) {
        start();
        put_aim(0x40);
        put_record_byte(rider, 0x75, 1);
        if (blocked == 0) {
            put_record_byte(rider, 0x16, 3);
        } else {
            for (uint32_t i = 0; i < 8; ++i)
                put_record_byte(shot_records + 0x80 * i, 0x02, 1);
        }
        run_player_aim_direction(rider, false);
        SCOPED_TRACE(blocked);
        EXPECT_EQ(shots(), 0u);
        EXPECT_FALSE(was_called("queue_sound_code"));
        EXPECT_EQ(shown_pair(), pair_of(0, 110));
        EXPECT_EQ(action(), 4);
    }
}

TEST_F(aiming, a_held_object_takes_the_contact_pose_in_place_of_a_shot)
{
    start();
    // The held byte turns the request away from firing: the action goes to 10, where it would
    // otherwise become 2.
    put_record_byte(rider, 0x2E, 1);
    put_aim(0x40);
    put_record_byte(rider, 0x75, 1);
    run_player_aim_direction(rider, false);
    EXPECT_EQ(shots(), 0u);
    EXPECT_EQ(action(), 10);
}

TEST_F(aiming, an_unknown_aim_entry_does_nothing)
{
    // Aim 0x40 is direction 2 and the entries are 4 bytes long, hence 4 * 2. start() has to leave
    // the program bytes alone, or the changed entry would be lost before the run.
    put_long(program, code_table_053f5a + 4 * 2, 0x012345);
    start();
    put_aim(0x40);
    put_record_byte(rider, 0x75, 1);
    run_player_aim_direction(rider, false);
    EXPECT_TRUE(move_stand_ins.calls.empty());
    EXPECT_EQ(action(), 1);
}

TEST_F(aiming, a_shoot_press_starts_a_shot_and_the_action_cycle)
{
    start();
    put_aim(0x40);
    put_record_byte(rider, 0x25, 2);
    put_record_byte(rider, 0x71, 0x10);
    run_player_actions_and_aim(rider);
    EXPECT_EQ(move_calls_named("start_player_upper_pose").at(0).first, 17u);
    const auto shot = move_calls_named("select_rider_body_stream");
    ASSERT_EQ(shot.size(), 1u);
    // Any of the eight records of 0x80 bytes may be taken, so only the range is checked.
    EXPECT_GE(shot[0].first, shot_records);
    EXPECT_LT(shot[0].first, shot_records + 0x400);
    EXPECT_EQ(aim_angle(), 0x40);
    EXPECT_EQ(action(), 2);
    // The press byte is cleared to show that the cycle runs on from the action number without a
    // new press.
    put_record_byte(rider, 0x71, 0);
    run_player_actions_and_aim(rider);
    EXPECT_EQ(action(), 4);
    EXPECT_EQ(record_word(rider_aux, 0x56), 120);
    EXPECT_EQ(status_of(), 0);
}

TEST_F(aiming, the_shoot_press_is_blocked_by_status_scroll_mount_and_pose)
{
    // The unary plus turns each lambda into a plain function pointer, which gives the four a
    // common type for the list. It works only while they capture nothing.
    for (const auto& block : {+[] { put_status(0x0020); }, +[] { write_work_byte(scroll_direction_104302, 0x80); },
                              +[] { put_record_byte(rider, 0x2C, 4); }, +[] { put_record_byte(rider, 0x13, 1); }}) {
        start();
        put_record_byte(rider, 0x71, 0x10);
        // Runs after start() so that the blocking value is written on top of the fresh state; each
        // round tests one cause alone.
        block();
        check_shoot_press(rider);
        EXPECT_EQ(action(), 0);
    }
}

TEST_F(aiming, the_aim_pose_riding_lifts_the_horse_set_and_its_script)
{
    start();
    put_status(0x0008);
    put_record_byte(rider, 0x27, 0x02);
    put_record_byte(rider, 0x25, 3);
    put_record_word(rider_aux, 0x6C, 206);
    pose_player_by_aim(rider);
    // The pose 206 is lifted by 98 to its partner 304 because pose flag bit 1 is set.
    EXPECT_EQ(move_calls_named("rebuild_player_pose").at(0).first, 304u);
    EXPECT_EQ(record_long(rider, 0x48), 0x06631Cu);
    EXPECT_EQ(shown_pair(), uint32_t(400 + 3) << 16 | riding_pair_low(3));

    start();
    put_status(0x0001);
    put_record_byte(rider, 0x27, 0x02);
    put_record_byte(rider, 0x25, 7);
    pose_player_by_aim(rider);
    EXPECT_TRUE(was_called("start_player_default_pose"));
    EXPECT_FALSE(was_called("reapply_pose_by_flag"));

    start();
    put_status(0x0001);
    put_record_byte(rider, 0x27, 0x02);
    // With stance bit 0 set, direction 4 is looked up at index 10, and direction 7 above has no
    // pair and falls back to the default pose.
    put_record_byte(rider, 0x25, 4);
    pose_player_by_aim(rider);
    EXPECT_EQ(shown_pair(), uint32_t(foot_pair_high(10)) << 16 | foot_pair_low(10));

    start();
    put_record_byte(rider, 0x25, 2);
    pose_player_by_aim(rider);
    EXPECT_TRUE(move_stand_ins.calls.empty()) << "without pose flag bit 1 no aim pose";
}

TEST_F(aiming, the_aim_from_the_joystick)
{
    struct row {
        uint8_t held, flip;
        uint8_t code, angle, flip_after;
    };
    // The angle is the code times 32: code 5 gives 0xA0. With the stick at rest the facing
    // decides, code 4 unflipped and 6 flipped. The last row adds the button bit 0x10 to stick 9.
    for (const row& r : {row{0, 0x00, 4, 128, 0x00}, row{0, 0x10, 6, 192, 0x10}, row{2, 0x10, 2, 0x40, 0x00},
                         row{4, 0x10, 0, 0x00, 0x10}, row{0x19, 0x00, 5, 0xA0, 0x10}}) {
        start();
        put_record_byte(rider, 0x0B, r.flip);
        put_record_long(rider_aux, 0x4C, 0x00ABCDEF);
        set_aim_from_joystick(r.held, rider);
        SCOPED_TRACE(int(r.held));
        EXPECT_EQ(record_byte(rider, 0x25), r.code);
        EXPECT_EQ(record_byte(rider, 0x26), r.angle);
        EXPECT_EQ(aim_angle(), r.angle);
        EXPECT_EQ(record_byte(rider, 0x0B), r.flip_after);
        // Only the top byte of this long may change with the aim, so it is masked out and the
        // lower 24 bits must survive.
        EXPECT_EQ(record_long(rider_aux, 0x4C) & 0x00FFFFFF, 0x00ABCDEFu);
    }
}

TEST_F(aiming, repeat_fire_while_held_needs_the_flag_and_the_button)
{
    struct row {
        uint8_t flags, held;
        uint8_t action;
    };
    // 0x12 is the button bit 0x10 together with stick 2, which also sets the aim to 0x40. Without
    // the flag, or with the stick alone, the action stays 0.
    for (const row& r : {row{0x01, 0x12, 1}, row{0x00, 0x12, 0}, row{0x01, 0x02, 0}}) {
        start();
        put_record_byte(rider, 0x27, r.flags);
        put_record_byte(rider, 0x70, r.held);
        repeat_fire_while_held(rider);
        EXPECT_EQ(action(), r.action);
        if (r.action) {
            EXPECT_EQ(aim_angle(), 0x40);
        }
    }
}

} // namespace
