// The calculation device: its answers to the program's questions in work RAM,
// and the renumbering of the sprites' order bytes, through the bus.
#include <gtest/gtest.h>

#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/calculation_device.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t device_read_address = 0x1C0800;
constexpr uint32_t device_sort_address = 0x1C0802;

class calculation_device : public ::testing::Test {
protected:
    void SetUp() override { reset_board(); }
};

struct command_case {
    uint16_t command;
    uint16_t argument_word; // the device takes its low byte
    uint16_t answer;
};

TEST_F(calculation_device, answers_each_command_from_work_ram)
{
    const command_case cases[] = {
        {0x0000, 0x00AB, 0x00AB}, {0x0000, 0xFF00, 0x0000}, {0x100B, 0x075C, 100},
        {0x6000, 0x002B, 0x0001}, {0x6000, 0x00FE, 0x0000}, {0x6003, 0x002A, 0x000A},
        {0x6003, 0x7F2A, 0x000A}, {0x6004, 0x00FF, 0x001F}, {0x6007, 0x12C3, 0x00C3},
        {0x1234, 0x0001, 0xFFFF}, {0x6001, 0x00FF, 0xFFFF}, {0x8ABD, 0x0000, 0xFFFF},
    };
    for (const command_case& c : cases) {
        write_work_word(calc_device_command, c.command);
        write_work_word(calc_device_argument, c.argument_word);
        EXPECT_EQ(bus_read_word(device_read_address, lane_both), c.answer)
            << std::hex << "command " << c.command << " argument " << c.argument_word;
    }
}

struct cell_case {
    uint16_t scroll;
    uint16_t x;
    uint16_t y;
    uint16_t answer;
};

TEST_F(calculation_device, tilemap_cell_under_a_point)
{
    const cell_case cases[] = {
        {0x0000, 6, 0, 0x070C},          // row 28, column 12
        {0x0000, 13, 0, 0x070C},         // 7 / 8 is still column 12
        {0x0000, 14, 0, 0x070D},
        {0x0000, 0, 0, 0x070C},          // -6 / 8 rounds toward zero, to 0
        {0x0000, 0xFFF8, 0, 0x070B},     // -14 / 8 is -1: column 11
        {0x0100, 0x0020, 0, 0x072F},     // 0x11A / 8 = 35, + 12 = 47
        {0x0000, 6, 8, 0x06CC},          // row 27
        {0x0000, 6, 0xFFFF, 0x074C},     // 0xFFFC - 0x1FFF = 0xDFFD: row 29
        {0x0000, 6 + 8 * 52, 0, 0x0700}, // column 64 wraps to 0
    };
    write_work_word(calc_device_command, 0x8ABC);
    for (const cell_case& c : cases) {
        write_work_word(scroll_register_shadow, c.scroll);
        write_work_word(calc_point_x, c.x);
        write_work_word(calc_point_y, c.y);
        EXPECT_EQ(calc_device_read(), c.answer)
            << std::hex << "scroll " << c.scroll << " x " << c.x << " y " << c.y;
    }
}

TEST_F(calculation_device, writes_to_the_read_address_do_nothing)
{
    write_work_word(calc_device_command, 0x6003);
    write_work_word(calc_device_argument, 0x0025);
    bus_write_word(device_read_address, 0xC601, lane_both);
    EXPECT_EQ(bus_read_word(device_read_address, lane_both), 0x0005);
    EXPECT_EQ(read_work_word(calc_device_command), 0x6003);
}

uint32_t record(uint32_t slot) { return sprite_ram_start + 128 * slot; }

TEST_F(calculation_device, renumbers_order_bytes_by_priority_then_slot)
{
    for (uint32_t slot = 0; slot < 128; ++slot) {
        write_sprite_byte(record(slot) + 0x01, 0xEE);
        write_sprite_byte(record(slot) + 0x00, uint8_t(slot));
        write_sprite_byte(record(slot) + 0x02, uint8_t(~slot));
    }
    write_sprite_byte(record(0) + 0x06, 4);
    write_sprite_byte(record(5) + 0x06, 1);
    write_sprite_byte(record(9) + 0x06, 4);
    write_sprite_byte(record(3) + 0x06, 3);    // not one of the eight values
    write_sprite_byte(record(127) + 0x06, 128);
    write_sprite_byte(record(64) + 0x06, 2);

    bus_write_word(device_sort_address, 0x2FDE, lane_both);

    EXPECT_EQ(read_sprite_byte(record(5) + 0x01), 1);
    EXPECT_EQ(read_sprite_byte(record(64) + 0x01), 2);
    EXPECT_EQ(read_sprite_byte(record(0) + 0x01), 3);
    EXPECT_EQ(read_sprite_byte(record(9) + 0x01), 4);
    EXPECT_EQ(read_sprite_byte(record(127) + 0x01), 5);
    EXPECT_EQ(read_sprite_byte(record(3) + 0x01), 0xEE);
    EXPECT_EQ(read_sprite_byte(record(1) + 0x01), 0xEE) << "priority 0 keeps its order byte";
    for (uint32_t slot = 0; slot < 128; ++slot) {
        EXPECT_EQ(read_sprite_byte(record(slot) + 0x00), uint8_t(slot));
        EXPECT_EQ(read_sprite_byte(record(slot) + 0x02), uint8_t(~slot));
    }
}

TEST_F(calculation_device, three_records_of_two_priorities_and_one_of_none)
{
    write_sprite_byte(record(0) + 0x06, 4);
    write_sprite_byte(record(5) + 0x06, 1);
    write_sprite_byte(record(9) + 0x06, 4);
    write_sprite_byte(record(2) + 0x06, 3);
    write_sprite_byte(record(2) + 0x01, 0x42);
    calc_device_renumber_sprites();
    EXPECT_EQ(read_sprite_byte(record(0) + 0x01), 2);
    EXPECT_EQ(read_sprite_byte(record(5) + 0x01), 1);
    EXPECT_EQ(read_sprite_byte(record(9) + 0x01), 3);
    EXPECT_EQ(read_sprite_byte(record(2) + 0x01), 0x42);
}

TEST_F(calculation_device, all_128_records_of_one_priority_get_1_to_128)
{
    for (uint32_t slot = 0; slot < 128; ++slot)
        write_sprite_byte(record(slot) + 0x06, 16);
    calc_device_renumber_sprites();
    for (uint32_t slot = 0; slot < 128; ++slot)
        EXPECT_EQ(read_sprite_byte(record(slot) + 0x01), slot + 1);
}

} // namespace
