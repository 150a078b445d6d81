// The ER5911 model driven the way the 68000 program drives it: bit by bit
// through the output port 0x1C0201, read back through the status byte 0x1C0103.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/eeprom_serial.h"

namespace {

constexpr uint32_t eeprom_port = 0x1C0200;
constexpr uint32_t status_port = 0x1C0102;
constexpr uint8_t pin_data = 0x01;
constexpr uint8_t pin_select = 0x02;
constexpr uint8_t pin_clock = 0x04;

constexpr uint32_t opcode_control = 0;
constexpr uint32_t opcode_write = 1;
constexpr uint32_t opcode_read = 2;

class eeprom_serial : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_board();
        for (uint32_t i = 0; i < eeprom_size; ++i)
            board.eeprom_image[i] = uint8_t(0x40 + i);
    }

    static void port(uint8_t value) { bus_write_word(eeprom_port, value, lane_low); }
    static uint8_t status() { return uint8_t(bus_read_word(status_port, lane_low)); }
    static int data_out() { return status() & 1; }
    static bool ready() { return (status() & 2) != 0; }

    static void select() { port(pin_select); }
    static void deselect() { port(0); }
    // Data first with the clock low, then the rise that samples it.
    static void clock_bit(int bit)
    {
        uint8_t data = bit ? pin_data : 0;
        port(pin_select | data);
        port(pin_select | pin_clock | data);
    }
    static void clock_bits(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            clock_bit((value >> i) & 1);
    }
    // Start bit, two opcode bits, nine address bits.
    static void command(uint32_t opcode, uint32_t address)
    {
        clock_bit(1);
        clock_bits(opcode, 2);
        clock_bits(address, 9);
    }
    static void write_byte(uint32_t address, uint8_t value)
    {
        select();
        command(opcode_write, address);
        clock_bits(value, 8);
    }
    // Reads the dummy bit and the eight data bits of a read command.
    static uint32_t read_byte(uint32_t address)
    {
        select();
        command(opcode_read, address);
        uint32_t bits = uint32_t(data_out());
        for (int i = 0; i < 8; ++i) {
            clock_bit(0);
            bits = bits * 2 + uint32_t(data_out());
        }
        deselect();
        return bits; // 9 bits: the dummy 0 then the byte
    }
    // Status reads at one cpu_time until ready; the number of reads taken.
    static int polls_until_ready(int limit)
    {
        for (int n = 1; n <= limit; ++n)
            if (ready())
                return n;
        return -1;
    }
};

TEST_F(eeprom_serial, read_gives_the_dummy_zero_then_bits_7_to_0_then_ones)
{
    board.eeprom_image[5] = 0xA5;
    select();
    command(opcode_read, 0x005);
    EXPECT_EQ(data_out(), 0) << "dummy bit";
    const int expected[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    for (int i = 0; i < 8; ++i) {
        clock_bit(0);
        EXPECT_EQ(data_out(), expected[i]) << "bit " << 7 - i;
    }
    for (int i = 0; i < 30; ++i) {
        clock_bit(0);
        EXPECT_EQ(data_out(), 1) << "rise " << 9 + i << " after the byte";
    }
    // A falling clock changes nothing, and the address does not advance.
    port(pin_select);
    EXPECT_EQ(data_out(), 1);
    deselect();
    EXPECT_EQ(data_out(), 1);
}

TEST_F(eeprom_serial, addresses_above_127_wrap_onto_the_128_bytes)
{
    board.eeprom_image[5] = 0x3C;
    board.eeprom_image[127] = 0xC3;
    EXPECT_EQ(read_byte(0x005), 0x03Cu);
    EXPECT_EQ(read_byte(0x185), 0x03Cu);
    EXPECT_EQ(read_byte(0x1FF), 0x0C3u);
    EXPECT_EQ(read_byte(0x07F), 0x0C3u);
}

TEST_F(eeprom_serial, data_out_is_one_outside_the_reading_state)
{
    board.eeprom_image[0] = 0x00;
    EXPECT_EQ(data_out(), 1);
    select();
    EXPECT_EQ(data_out(), 1);
    clock_bit(1);
    clock_bits(opcode_read, 2);
    clock_bits(0, 8);
    EXPECT_EQ(data_out(), 1) << "still in the command";
}

TEST_F(eeprom_serial, write_stores_the_byte_and_is_busy_for_28000_cycles_of_polls)
{
    board.cpu_time = 0x3C000;
    write_byte(0x012, 0x5A);
    EXPECT_EQ(board.eeprom_image[0x12], 0x5A);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_busy);
    // 28,000 cycles are 1,750 repeated status reads of 16 idle cycles each.
    EXPECT_EQ(polls_until_ready(5000), 1750);
    EXPECT_EQ(board.cpu_time, 0x3C000u) << "status polls do not move the clock";
    deselect();
    EXPECT_EQ(read_byte(0x012), 0x05Au);
}

TEST_F(eeprom_serial, busy_time_also_runs_out_with_the_clock)
{
    write_byte(0x030, 0x11);
    deselect();
    EXPECT_FALSE(ready());
    board.cpu_time += eeprom_write_cycles;
    EXPECT_TRUE(ready());
    EXPECT_TRUE(eeprom_ready(board.eeprom.eeprom_busy_until));
    EXPECT_FALSE(eeprom_ready(board.eeprom.eeprom_busy_until - 1));
}

TEST_F(eeprom_serial, the_data_bit_is_sampled_from_the_previous_port_write)
{
    // Raise the clock together with a changed data bit: the rise takes the old bit.
    select();
    clock_bit(1);
    clock_bits(opcode_write, 2);
    clock_bits(0x020, 9);
    for (int i = 0; i < 8; ++i) {
        port(pin_select);                        // data 0, clock low
        port(pin_select | pin_clock | pin_data); // rises with 1 on the pin
    }
    EXPECT_EQ(board.eeprom_image[0x20], 0x00);
}

TEST_F(eeprom_serial, a_start_bit_while_busy_is_ignored)
{
    write_byte(0x010, 0x77);
    deselect();
    ASSERT_FALSE(ready());
    uint8_t before[eeprom_size];
    std::memcpy(before, board.eeprom_image, sizeof before);

    select();
    clock_bit(1);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_selected);
    // The rest of a write command: its 1 bits are start bits, all ignored.
    clock_bits(opcode_write, 2);
    clock_bits(0x011, 9);
    clock_bits(0x99, 8);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_selected);
    EXPECT_EQ(std::memcmp(before, board.eeprom_image, sizeof before), 0);
    deselect();

    board.cpu_time += eeprom_write_cycles;
    write_byte(0x011, 0x99);
    EXPECT_EQ(board.eeprom_image[0x11], 0x99);
}

TEST_F(eeprom_serial, a_start_bit_needs_time_past_the_select_rise)
{
    // Chip select and the start bit's rise in one port write: the EEPROM time of
    // the rise is the select time, so no command begins.
    port(pin_data);
    port(pin_select | pin_data | pin_clock);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_selected);
    deselect();
    // The rise in the next port write, 16 idle cycles later, begins one.
    port(pin_select | pin_data);
    port(pin_select | pin_data | pin_clock);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_command);
}

TEST_F(eeprom_serial, protect_blocks_writes_and_unprotect_allows_them)
{
    select();
    command(opcode_control, 0x000); // bits 7-8 = 00: protect
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_idle);
    deselect();
    EXPECT_EQ(board.eeprom.eeprom_write_protected, 1);

    write_byte(0x008, 0x00);
    EXPECT_EQ(board.eeprom_image[8], 0x48);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_idle);
    deselect();
    EXPECT_TRUE(ready());

    select();
    command(opcode_control, 0x07F); // 00 with other address bits: still protect
    deselect();
    select();
    command(opcode_control, 0x080); // 01: nothing
    deselect();
    EXPECT_EQ(board.eeprom.eeprom_write_protected, 1);

    select();
    command(opcode_control, 0x180); // 11: unprotect
    deselect();
    EXPECT_EQ(board.eeprom.eeprom_write_protected, 0);
    write_byte(0x008, 0x00);
    EXPECT_EQ(board.eeprom_image[8], 0x00);
    EXPECT_FALSE(ready());
}

TEST_F(eeprom_serial, opcode_3_writes_like_opcode_1)
{
    select();
    command(3, 0x044);
    clock_bits(0xE1, 8);
    EXPECT_EQ(board.eeprom_image[0x44], 0xE1);
}

TEST_F(eeprom_serial, erase_fills_ff_and_is_busy_for_128000_cycles)
{
    select();
    command(opcode_control, 0x100); // 10: erase
    for (uint32_t i = 0; i < eeprom_size; ++i)
        ASSERT_EQ(board.eeprom_image[i], 0xFF) << i;
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_busy);
    EXPECT_EQ(polls_until_ready(10000), 8000);
}

TEST_F(eeprom_serial, erase_while_protected_does_nothing)
{
    select();
    command(opcode_control, 0x000);
    deselect();
    select();
    command(opcode_control, 0x100);
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_idle);
    deselect();
    EXPECT_EQ(board.eeprom_image[0], 0x40);
    EXPECT_EQ(board.eeprom_image[127], 0xBF);
    EXPECT_TRUE(ready());
}

TEST_F(eeprom_serial, select_falling_mid_command_starts_afresh)
{
    board.eeprom_image[6] = 0x81;
    select();
    clock_bit(1);
    clock_bits(opcode_read, 2);
    clock_bits(0x1F, 5); // half an address
    deselect();
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_idle);
    EXPECT_EQ(read_byte(0x006), 0x081u);

    // Mid-write too: nothing is stored.
    select();
    command(opcode_write, 0x006);
    clock_bits(0x0F, 4);
    deselect();
    EXPECT_EQ(board.eeprom_image[6], 0x81);
    EXPECT_TRUE(ready());
}

TEST_F(eeprom_serial, reset_returns_to_idle_with_writes_allowed)
{
    select();
    command(opcode_control, 0x000);
    write_byte(0x001, 0x00);
    reset_eeprom_serial();
    EXPECT_EQ(board.eeprom.eeprom_state, eeprom_idle);
    EXPECT_EQ(board.eeprom.eeprom_write_protected, 0);
    EXPECT_EQ(board.eeprom.eeprom_busy_until, 0u);
    EXPECT_EQ(board.eeprom.chip_select, 0);
    EXPECT_EQ(board.eeprom.clock, 0);
}

} // namespace
