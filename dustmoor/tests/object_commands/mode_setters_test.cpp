// The mode setters, the dying check and the three state routines.
#include <vector>

#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/tests/object_commands/command_test_support.h"

namespace {

// Calls the mode setters, the dying check and the state routines directly on a head record and
// reads back the bytes they leave. A test first calls start_object, which restarts the board and
// gives the head non-zero mode, state, sub-state and speeds, so that a cleared field and an
// untouched one look different. It then sets the inputs of its case, makes the call and checks the
// head and, where the routine reaches further, the records after it at 0x80-byte steps. The loops
// call start_object again for each row, so no row inherits the fields of the one before.
constexpr uint32_t head = 0x180400;

struct mode_setter_test : command_test {
    void start_object()
    {
        start();
        put_head(head, 0x01, 3, 0);
        put_record_byte(head, 0x2A, 9);
        put_record_byte(head, 0x73, 4);
        put_record_byte(head, 0x75, 2);
        put_record_word(head, 0x78, 0x0111);
        put_record_word(head, 0x7A, 0x0222);
        put_record_word(head, 0x7C, 0x0333);
        put_record_word(head, 0x7E, 0x0444);
    }
    static void expect_stopped(uint32_t record)
    {
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            EXPECT_EQ(record_word(record, offset), 0) << std::hex << offset;
    }
};

TEST_F(mode_setter_test, each_setter_enters_its_mode_at_state_0_and_stops_the_object)
{
    struct row {
        void (*setter)(uint32_t);
        uint8_t angle;
        uint8_t mode;
    };
    // The angle pairs differ in bit 7: 0x80 gives mode 4 and 0x7F mode 3 in the first routine,
    // while the second swaps the two, so 0xC0 gives 3 and 0x40 gives 4.
    const row rows[] = {
        {switch_to_mode_1, 0, 1},   {switch_to_mode_2, 0, 2},   {switch_to_mode_5, 0, 5},
        {switch_to_mode_6, 0, 6},   {switch_to_mode_7, 0, 7},   {switch_to_mode_14, 0, 14},
        {switch_to_mode_15, 0, 15}, {switch_to_mode_17, 0, 17}, {switch_to_mode_38, 0, 38},
        {switch_to_mode_4_if_angle_bit7_else_3, 0x80, 4}, {switch_to_mode_4_if_angle_bit7_else_3, 0x7F, 3},
        {switch_to_mode_3_if_angle_bit7_else_4, 0xC0, 3}, {switch_to_mode_3_if_angle_bit7_else_4, 0x40, 4},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.mode));
        start_object();
        put_record_byte(head, 0x26, r.angle);
        r.setter(head);
        EXPECT_EQ(record_byte(head, 0x2A), r.mode);
        EXPECT_EQ(record_byte(head, 0x73), 0);
        EXPECT_EQ(record_byte(head, 0x75), 2) << "the sub-state stays";
        EXPECT_EQ(record_byte(head, 0x26), r.angle);
        expect_stopped(head);
    }
}

TEST_F(mode_setter_test, the_level_fall_keeps_left_or_right_in_three_records_and_the_speeds)
{
    struct row {
        uint8_t angle;
        uint8_t level;
    };
    // Bit 7 picks the side: 200 and 128 have it and level out to 192, 10 and 127 lack it and level
    // out to 64.
    for (row r : {row{200, 192}, row{10, 64}, row{128, 192}, row{127, 64}}) {
        SCOPED_TRACE(int(r.angle));
        start_object();
        put_record_byte(head, 0x26, r.angle);
        // A marker one record past the last that may change: it must still read 0x11 afterwards.
        put_record_byte(head + 0x180, 0x26, 0x11);
        switch_to_mode_7_level(head);
        EXPECT_EQ(record_byte(head, 0x2A), 7);
        EXPECT_EQ(record_byte(head, 0x73), 0);
        for (uint32_t record : {head, head + 0x80, head + 0x100})
            EXPECT_EQ(record_byte(record, 0x26), r.level);
        EXPECT_EQ(record_byte(head + 0x180, 0x26), 0x11);
        EXPECT_EQ(record_word(head, 0x78), 0x0111) << "the speeds stay";
        EXPECT_EQ(record_word(head, 0x7C), 0x0333);
    }
}

TEST_F(mode_setter_test, the_ground_dying_mode_puts_the_object_on_the_second_layer_out_of_contact)
{
    start_object();
    put_record_long(head, 0x54, 0x01234567);
    put_record_byte(head, 0x26, 0xC6);
    put_record_byte(head, 0x60, 0xF5);
    put_record_byte(head, 0x61, 0x9F);
    put_record_byte(head, 0x6F, 0x22);
    switch_to_mode_32_on_ground(head);
    // The upper word of the long becomes 0x0010 and the lower word 0x4567 stays.
    EXPECT_EQ(record_long(head, 0x54), 0x00104567u) << "the y word 16";
    EXPECT_EQ(record_byte(head, 0x02), 0x21);
    // 0xF5 to 0x35 drops bits 6 and 7 and keeps the rest; in +0x61 below, 0x9F to 0x90 drops the
    // low four bits.
    EXPECT_EQ(record_byte(head, 0x60), 0x35);
    EXPECT_EQ(record_byte(head, 0x61), 0x90);
    EXPECT_EQ(record_byte(head, 0x6F), 0xC1);
    EXPECT_EQ(record_byte(head, 0x2A), 32);
    EXPECT_EQ(record_byte(head, 0x73), 0);
    expect_stopped(head);
}

TEST_F(mode_setter_test, a_killed_object_enters_dying_and_marks_the_two_records_after_it_whatever_they_hold)
{
    start_object();
    // 0x09 carries bit 3, the mark the check looks for. The dying call adds 0x40 to the flags at
    // +0x02: 0x09 becomes 0x49, 0x00 becomes 0x40 and 0x81 becomes 0xC1, and the record at +0x180
    // keeps 0x01.
    put_head(head, 0x09, 1, 0);
    put_record_byte(head + 0x80, 0x02, 0x00);
    put_record_byte(head + 0x100, 0x02, 0x81);
    put_record_byte(head + 0x180, 0x02, 0x01);
    EXPECT_TRUE(enter_dying_if_killed(head));
    EXPECT_EQ(record_byte(head, 0x2A), 32);
    EXPECT_EQ(record_byte(head, 0x73), 0);
    EXPECT_EQ(record_byte(head, 0x75), 0);
    expect_stopped(head);
    EXPECT_EQ(record_byte(head, 0x02), 0x49);
    EXPECT_EQ(record_byte(head + 0x80, 0x02), 0x40) << "a free record past the one-record chain";
    EXPECT_EQ(record_byte(head + 0x100, 0x02), 0xC1);
    EXPECT_EQ(record_byte(head + 0x180, 0x02), 0x01);
}

TEST_F(mode_setter_test, an_object_not_killed_is_left_alone_also_in_mode_32)
{
    for (uint8_t mode : {9, 32}) {
        start_object();
        // 0xF7 has each bit but bit 3, so no other flag may count as killed; the mode 32 row shows
        // that the mode does not count either.
        put_record_byte(head, 0x02, 0xF7);
        put_record_byte(head, 0x2A, mode);
        EXPECT_FALSE(enter_dying_if_killed(head));
        EXPECT_EQ(record_byte(head, 0x2A), mode);
        EXPECT_EQ(record_byte(head, 0x73), 4);
        EXPECT_EQ(record_byte(head, 0x75), 2);
        EXPECT_EQ(record_word(head, 0x7E), 0x0444);
        EXPECT_EQ(record_byte(head, 0x02), 0xF7);
        EXPECT_EQ(record_byte(head + 0x80, 0x02), 0);
    }
}

TEST_F(mode_setter_test, the_sub_state_routines_act_only_at_an_animations_end)
{
    start_object();
    // 0x0B leaves out bit 2, the end of the animation, so neither routine may act. With 0x04
    // below, the first call steps 2 to 3 and sets bit 4 of +0x39, and the second puts 6 over the
    // 3.
    put_record_byte(head, 0x16, 0x0B);
    put_record_byte(head, 0x39, 0x01);
    set_substate_6_on_anim_end(head);
    advance_substate_on_anim_end(head);
    EXPECT_EQ(record_byte(head, 0x75), 2);
    EXPECT_EQ(record_byte(head, 0x39), 0x01);

    put_record_byte(head, 0x16, 0x04);
    advance_substate_on_anim_end(head);
    EXPECT_EQ(record_byte(head, 0x75), 3);
    EXPECT_EQ(record_byte(head, 0x39), 0x11);
    set_substate_6_on_anim_end(head);
    EXPECT_EQ(record_byte(head, 0x75), 6);
}

TEST_F(mode_setter_test, the_state_steps_once_the_object_falls_and_the_priority_is_normal_in_every_case)
{
    struct row {
        uint16_t y_speed;
        uint8_t state_after;
        uint8_t flags_after;
    };
    // The speed is read as signed: 0xFFFF is -1 and 0x8000 the lowest value, and both step the
    // state from 4 to 5, while 0 and 1 do not. A step also clears bit 2 of the flags, 0x0F to
    // 0x0B, in the head and the next record but not in the one at +0x100.
    for (row r : {row{0x0000, 4, 0x0F}, row{0x0001, 4, 0x0F}, row{0xFFFF, 5, 0x0B}, row{0x8000, 5, 0x0B}}) {
        SCOPED_TRACE(r.y_speed);
        start_object();
        put_record_byte(head, 0x02, 0x05);
        put_record_byte(head, 0x19, 0x45);
        put_record_word(head, 0x7C, r.y_speed);
        for (uint32_t record : {head, head + 0x80, head + 0x100})
            put_record_byte(record, 0x16, 0x0F);
        next_state_when_falling(head);
        EXPECT_EQ(record_byte(head, 0x19), 0x25);
        EXPECT_EQ(record_byte(head, 0x73), r.state_after);
        EXPECT_EQ(record_byte(head, 0x16), r.flags_after);
        EXPECT_EQ(record_byte(head + 0x80, 0x16), r.flags_after);
        EXPECT_EQ(record_byte(head + 0x100, 0x16), 0x0F);
    }
}

} // namespace
