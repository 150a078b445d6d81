#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/player_terrain.h"
#include "dustmoor/tests/riders_moves/move_test_support.h"

namespace {

constexpr uint32_t zone = 0x180400;

// A zone whose box (centre (cx, 60), half height 10) holds the rider's feet
// at (200, 100 - 33): its top edge lies 3 above them.
void put_zone(uint8_t code, int16_t cx = 200, uint16_t half_width = 16)
{
    put_record_byte(zone, 0x02, 0x01);
    put_record_byte(zone, 0x60, 0x10);
    // The code sits in the high nibble of +0x6E: code 9 is stored as 0x90, and 15, the largest
    // that fits, as 0xF0.
    put_record_byte(zone, 0x6E, uint8_t(code << 4));
    put_record_word(zone, 0x3C, uint16_t(cx));
    put_record_word(zone, 0x3E, 60);
    put_record_word(zone, 0x64, half_width);
    put_record_word(zone, 0x66, 10);
    put_record_word(zone, 0x50, uint16_t(cx));
}

struct map_contact : move_test {
    void touch() { react_to_map_contact(rider); }
    uint16_t contact_word() { return record_word(rider, 0x36); }
    int16_t y_word() { return int16_t(record_word(rider, 0x54)); }
};

TEST_F(map_contact, code_3_carries_only_in_stage_5_scrolling_back)
{
    struct row {
        uint8_t stage, scroll;
        bool carried;
    };
    // The last two rows each change one condition of the first, so stage and scroll direction are
    // both shown to matter. A carry adds the 3 between the feet at 67 and the zone's top at 70,
    // giving 103.
    for (const row& r : {row{5, 0x80, true}, row{5, 0x01, false}, row{4, 0x80, false}}) {
        start();
        write_work_byte(stage_number, r.stage);
        write_work_byte(scroll_direction_104302, r.scroll);
        put_zone(3);
        put_status(0x0040);
        touch();
        SCOPED_TRACE(int(r.stage));
        EXPECT_EQ(y_word(), r.carried ? 103 : 100);
        EXPECT_EQ(contact_word(), r.carried ? 0x1040 : 0);
        EXPECT_EQ(status_of() & 0x0040, 0x0040) << "the stance bit stays";
    }
}

TEST_F(map_contact, code_8_catches_a_falling_rider_but_not_a_rising_one)
{
    start();
    put_zone(8);
    put_status(0x0002);
    // 0xFF00 is -0x0100 as a signed speed, so the rider is falling. The bytes at +0x12 and +0x56
    // start non-zero so that the checks below prove they were cleared.
    put_record_word(rider, 0x7C, 0xFF00);
    put_record_byte(rider, 0x12, 3);
    put_record_word(rider, 0x56, 0x8000);
    touch();
    EXPECT_EQ(y_word(), 103);
    EXPECT_EQ(record_word(rider, 0x56), 0);
    EXPECT_EQ(status_of(), 0x0042);
    EXPECT_EQ(record_byte(rider, 0x12), 0);
    EXPECT_EQ(record_long(rider_aux, 0x5C), zone);
    EXPECT_EQ(contact_word(), 0x0040);

    start();
    put_zone(8);
    // The rider starts already marked as standing (0x0040) while moving up; the reaction has to
    // drop that bit and leave y alone.
    put_status(0x0042);
    put_record_word(rider, 0x7C, 0x0100);
    touch();
    EXPECT_EQ(y_word(), 100);
    EXPECT_EQ(status_of(), 0x0002);
}

TEST_F(map_contact, code_9_is_lifted_under_control_and_refused_otherwise)
{
    start();
    put_zone(9);
    // The lift changes two neighbouring records, so both get bit 0x80 and both must lose it. The
    // zone's own byte is written after put_zone, which would set it back to 0x01.
    put_record_byte(zone + 0x80, 0x02, 0x81);
    put_record_byte(zone, 0x02, 0x81);
    touch();
    EXPECT_EQ(record_long(rider_aux, 0x44), zone);
    EXPECT_EQ(record_byte(zone, 0x02), 0x01);
    EXPECT_EQ(record_byte(zone + 0x80, 0x02), 0x01);
    EXPECT_EQ(record_byte(zone, 0x60) & 0x10, 0);
    EXPECT_EQ(record_byte(rider, 0x32), 6);
    // The body drops by 20 while the offset to the feet shrinks by the same 20, from -33 to -13,
    // so the feet stay at 80 - 13 = 67.
    EXPECT_EQ(y_word(), 80);
    EXPECT_EQ(int16_t(record_word(rider_aux, 0x2E)), -13);
    EXPECT_EQ(record_word(rider, 0x64), 8);
    EXPECT_EQ(record_word(rider, 0x66), 12);
    EXPECT_EQ(status_of(), 0x8000);
    EXPECT_EQ(record_byte(rider, 0x35), 16);
    EXPECT_EQ(move_calls_named("reapply_player_pose_default")[0].first, 33u);

    // The unary plus turns each lambda into a plain function pointer; without it the four closures
    // have different types and the braced list has no common element type. Each entry sets one
    // condition that must refuse the lift.
    for (const auto& refuse : {+[] { put_record_byte(rider, 0x31, 4); }, +[] { put_record_byte(rider, 0x2E, 1); },
                               +[] { put_record_byte(rider, 0x13, 2); }, +[] { put_status(0x0200); }}) {
        start();
        put_zone(9);
        refuse();
        touch();
        EXPECT_EQ(record_long(rider_aux, 0x44), 0u);
        EXPECT_EQ(record_byte(zone, 0x60), 0x10) << "the zone can be lifted later";
    }
}

TEST_F(map_contact, code_10_lifts_without_attaching_a_still_zone_42_or_more_ahead)
{
    struct row {
        int16_t ahead;
        uint16_t zone_speed;
        uint16_t contact;
        uint8_t counter, skip;
    };
    // The half width of 60 keeps the rider inside the box at both distances: with its centre at
    // 242 the box reaches back to 182. At 42 ahead a still zone lifts the rider but leaves bit
    // 0x1000 out of the contact word; one unit nearer, or a zone speed of 0x10, attaches as well.
    for (const row& r : {row{41, 0, 0x1040, 1, 0}, row{42, 0, 0x0040, 0, 1}, row{42, 0x10, 0x1040, 1, 0}}) {
        start();
        put_zone(10, int16_t(200 + r.ahead), 60);
        put_record_word(zone, 0x78, r.zone_speed);
        touch();
        SCOPED_TRACE(r.ahead);
        EXPECT_EQ(y_word(), 103);
        EXPECT_EQ(contact_word(), r.contact);
        EXPECT_EQ(record_byte(zone, 0x35), r.counter);
        EXPECT_EQ(record_byte(rider_aux, 0x7E), r.skip);
        EXPECT_EQ(record_byte(rider, 0x03) & 0x30, 0x10);
        EXPECT_EQ(record_byte(rider, 0x06), 0x20);
    }
}

TEST_F(map_contact, codes_11_and_12)
{
    start();
    write_work_byte(stage_number, 3);
    put_zone(11);
    touch();
    EXPECT_EQ(y_word(), 99);
    EXPECT_EQ(contact_word(), 0x1840);
    EXPECT_EQ(record_byte(rider, 0x03) & 0x30, 0x20);

    start();
    write_work_byte(stage_number, 3);
    put_zone(11);
    put_status(0x4000);
    put_record_word(rider, 0x7C, 0xFF00);
    touch();
    EXPECT_EQ(y_word(), 100) << "stage 3 with status bit 0x4000 does nothing";

    start();
    put_zone(12);
    touch();
    EXPECT_EQ(contact_word(), 0x1040);

    start();
    put_zone(12);
    put_status(0x0400);
    put_record_byte(rider, 0x13, 1);
    put_record_word(rider, 0x7C, 0xFF00);
    put_record_word(zone, 0x78, 0x20);
    touch();
    EXPECT_EQ(contact_word(), 0);
    EXPECT_EQ(record_byte(rider, 0x06), 0x40);
}

TEST_F(map_contact, code_13_outside_stage_3_takes_a_rider_holding_up_alone)
{
    // Stick bit 4 is up, 1 left and 2 right, so these are up, up-left and up-right. The extra 0x10
    // in the byte must not spoil the match for up alone.
    for (uint8_t stick : {uint8_t(4), uint8_t(5), uint8_t(6)}) {
        start();
        put_zone(13);
        put_record_byte(rider, 0x70, uint8_t(0x10 | stick));
        put_record_word(rider, 0x78, 0x0100);
        touch();
        SCOPED_TRACE(int(stick));
        if (stick != 4) {
            EXPECT_EQ(record_byte(rider, 0x31), 3);
            EXPECT_EQ(speed_x(), 0x0100);
            continue;
        }
        EXPECT_EQ(speed_x(), 0);
        EXPECT_EQ(status_of() & 0x8000, 0x8000);
        EXPECT_EQ(record_byte(zone, 0x60), 0);
        EXPECT_EQ(record_byte(zone, 0x42), 1);
        EXPECT_EQ(record_long(rider_aux, 0x5C), zone);
        EXPECT_EQ(record_byte(rider, 0x31), 5);
        EXPECT_EQ(record_byte(rider, 0x6D), 0);
    }
}

TEST_F(map_contact, code_13_with_an_object_held_poses_for_the_contact)
{
    start();
    put_zone(13);
    put_record_byte(rider, 0x70, 4);
    put_record_byte(rider, 0x2E, 1);
    touch();
    EXPECT_EQ(record_byte(rider, 0x6D), 1);
    EXPECT_EQ(action(), 10);
    EXPECT_EQ(record_byte(rider, 0x31), 3);
    // Emptying the log makes the start_player_pose found below belong to the second touch; action
    // 10 alone could be left over from the first.
    forget_move_calls();
    put_status(uint16_t(status_of() & ~0x0200));
    touch();
    EXPECT_EQ(action(), 10) << "the held flag routes the next frame to the held reaction";
    EXPECT_TRUE(was_called("start_player_pose"));
}

TEST_F(map_contact, code_14_pushes_every_frame_of_contact)
{
    start();
    put_zone(14);
    touch();
    touch();
    EXPECT_EQ(record_word(rider, 0x50), 192);
    EXPECT_EQ(contact_word(), 0x2000);
}

TEST_F(map_contact, the_contact_pose_in_the_air_keeps_the_speeds)
{
    start();
    put_status(0x0082);
    put_record_word(rider, 0x78, 0x0100);
    put_record_word(rider, 0x7C, 0x0200);
    // No zone is needed for this direct call. In the air bit 0x0080 is exchanged for the held-pose
    // bit 0x0200, so 0x0082 becomes 0x0202.
    pose_player_for_map_contact(rider);
    EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 51u);
    EXPECT_EQ(move_calls_named("reapply_saved_pose"), (std::vector<move_call>{{"reapply_saved_pose", rider, 0, 0xFF}}));
    EXPECT_EQ(speed_x(), 0x0100);
    EXPECT_EQ(speed_y(), 0x0200);
    EXPECT_EQ(status_of(), 0x0202);
    EXPECT_EQ(action(), 10);

    start();
    put_status(0x0001);
    put_record_word(rider, 0x78, 0x0100);
    pose_player_for_map_contact(rider);
    EXPECT_EQ(move_calls_named("start_player_pose")[0].first, 49u);
    EXPECT_EQ(speed_x(), 0);
}

} // namespace

namespace {

struct mount_zone : move_test {};

TEST_F(mount_zone, code_15_in_stage_7_mounts_the_zone)
{
    start();
    write_work_byte(stage_number, 7);
    put_zone(15);
    // The zone's y of 90 differs from its box centre of 60, so the seat checked below is shown to
    // be measured from the record's position and not from the box.
    put_record_word(zone, 0x54, 90);
    put_status(0x0141);
    put_aim(0x40);
    put_record_word(rider, 0x78, 0x0100);
    react_to_map_contact(rider);
    EXPECT_EQ(record_long(rider_aux, 0x5C), zone);
    EXPECT_EQ(record_byte(zone, 0x60), 0);
    EXPECT_EQ(record_byte(zone, 0x31), 2);
    EXPECT_EQ(status_of(), 0x0040);
    EXPECT_EQ(record_byte(rider, 0x2C), 4);
    EXPECT_EQ(action(), 12);
    EXPECT_EQ(record_byte(rider_aux, 0x73), 0x40);
    EXPECT_EQ(record_byte(rider_aux, 0x64), 0x20);
    EXPECT_EQ(int16_t(record_word(rider, 0x50)), 200 + mount_dx(4));
    EXPECT_EQ(int16_t(record_word(rider, 0x54)), 90 + mount_dy(4));
    EXPECT_EQ(speed_x(), 0);
    EXPECT_EQ(move_calls_named("reapply_player_pose_default")[0].first, 504u);
}

TEST_F(mount_zone, code_15_elsewhere_knocks_down_a_rider_on_the_ground)
{
    for (uint16_t stance : {uint16_t(0x0000), uint16_t(0x0400)}) {
        start();
        put_zone(15);
        put_record_byte(rider, 0x60, 0x80);
        put_status(uint16_t(stance | 0x0100));
        // The marker 0xFFFF makes the later 0x0100 proof of a write, and of one made before bit
        // 0x8000 joined the status.
        write_work_word(player_stats_of(0) + stats_saved_status, 0xFFFF);
        react_to_map_contact(rider);
        SCOPED_TRACE(stance);
        if (stance) {
            EXPECT_EQ(record_byte(rider, 0x31), 3);
            continue;
        }
        EXPECT_EQ(read_work_word(player_stats_of(0) + stats_saved_status), 0x0100) << "the status is saved in the player's stats";
        EXPECT_EQ(status_of(), 0x8100);
        EXPECT_EQ(record_byte(rider, 0x31), 4);
        EXPECT_EQ(record_byte(rider, 0x60), 0);
        EXPECT_EQ(record_byte(rider_aux, 0x54), 1);
        // The knock-down's control exit 0x0509DE splits the block: the
        // second body flies off in state 14.
        EXPECT_EQ(record_byte(rider + 0x100, 0x35), 14);
    }
}

} // namespace
