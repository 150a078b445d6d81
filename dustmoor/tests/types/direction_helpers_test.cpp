// The direction helpers: the eight records of a leader and seven parts take
// one direction, the turn toward the target splits at an aim of 127/128, and
// the angle toward another object goes into a third record's +0x27.
#include <gtest/gtest.h>

#include "dustmoor/types/type_frame.h"
#include "dustmoor/tests/types/type_test_support.h"

namespace {

constexpr uint32_t leader = 0x180400;

// Nine records: +0x16 with bit 2 set, +0x26 = 0x11, +0x27 = 0x33, +0x28 = 0x22.
void put_nine_records()
{
    for (uint32_t k = 0; k < 9; ++k) {
        uint32_t record = leader + 0x80 * k;
        put_record_byte(record, 0x16, 0x04);
        put_record_byte(record, 0x26, 0x11);
        put_record_byte(record, 0x27, 0x33);
        put_record_byte(record, 0x28, 0x22);
    }
}

void expect_eight_facing(uint8_t direction)
{
    EXPECT_EQ(record_byte(leader, 0x28), direction);
    for (uint32_t k = 0; k < 8; ++k) {
        uint32_t record = leader + 0x80 * k;
        EXPECT_EQ(record_byte(record, 0x26), direction) << "record " << k;
        EXPECT_EQ(record_byte(record, 0x16), 0x05) << "record " << k;
        if (k > 0) {
            EXPECT_EQ(record_byte(record, 0x28), 0x22) << "only the leader's aim changes";
        }
    }
    record_image ninth = record_bytes(leader + 0x400);
    EXPECT_EQ(ninth[0x26], 0x11);
    EXPECT_EQ(ninth[0x16], 0x04);
}

TEST(direction_helpers, eight_records_take_the_direction_and_the_ninth_keeps_its_own)
{
    start_type_frames(object_program_data());
    put_nine_records();
    set_direction_of_eight_parts(192, leader);
    expect_eight_facing(192);
}

TEST(direction_helpers, the_turn_toward_the_target_is_right_below_an_aim_of_128_and_left_from_it)
{
    // The player straight below at (dx 2, dy -20): the angle table's entry
    // 16 × 1 + 10 gives t, and the aim is 128 - t.
    struct turn_case {
        uint8_t table_entry;
        uint8_t direction;
    };
    for (turn_case c : {turn_case{1, 64}, turn_case{0, 192}}) {
        SCOPED_TRACE(testing::Message() << "aim " << 128 - c.table_entry);
        synthetic_program program = object_program_data();
        put_bytes(program, angle_table_address + 26, {c.table_entry});
        start_type_frames(program);
        put_nine_records();
        put_record_byte(leader, 0x12, 1);
        put_record_word(leader, 0x3C, 100);
        put_record_word(leader, 0x3E, 100);
        put_record_word(player_heads[0], 0x3C, 102);
        put_record_word(player_heads[0], 0x3E, 80);
        put_record_byte(leader, 0x73, 6);
        put_record_byte(leader, 0x39, 0x03);
        face_eight_parts_toward_target(leader);
        expect_eight_facing(c.direction);
        EXPECT_EQ(record_byte(leader, 0x73), 7);
        EXPECT_EQ(record_byte(leader, 0x39), 0x13);
    }
}

TEST(direction_helpers, without_a_head_for_the_target_number_the_turn_waits)
{
    start_type_frames(object_program_data());
    put_nine_records();
    put_record_byte(leader, 0x12, 0);
    record_image before = record_bytes(leader);
    face_eight_parts_toward_target(leader);
    EXPECT_EQ(record_bytes(leader), before);
}

TEST(direction_helpers, the_angle_between_two_objects_goes_into_the_receivers_byte_27)
{
    constexpr uint32_t from = 0x180400, receiver = 0x180800, to = 0x180C00;
    struct angle_case {
        int16_t dx, dy;
        uint8_t angle;
    };
    for (angle_case c : {angle_case{20, 0, 64}, angle_case{-20, 0, 192}, angle_case{0, -20, 128}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        start_type_frames(object_program_data());
        put_record_word(from, 0x3C, 0xFFF0); // -16: the difference is a 16-bit one
        put_record_word(from, 0x3E, 100);
        put_record_word(to, 0x3C, uint16_t(0xFFF0 + c.dx));
        put_record_word(to, 0x3E, uint16_t(100 + c.dy));
        put_record_byte(receiver, 0x28, 0x22);
        angle_byte_27_toward_object(from, receiver, to);
        EXPECT_EQ(record_byte(receiver, 0x27), c.angle);
        EXPECT_EQ(record_byte(receiver, 0x28), 0x22);
        EXPECT_EQ(record_byte(from, 0x27), 0);
        EXPECT_EQ(record_byte(to, 0x27), 0);
    }
}

} // namespace
