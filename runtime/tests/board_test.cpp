// The board record, its bus and its state hash.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

// These tests drive the board through its bus and compare the result with the fields of the global
// board record, or set the fields and read them back through the bus. The fixture clears the
// factory EEPROM image and resets the board, so each test starts from the same state. Time does
// not run by itself: tests set cpu_time and look at what a read returns or adds. The last two pin
// the state hash and show which bytes it covers.
struct board_test : ::testing::Test {
    void SetUp() override
    {
        std::memset(factory_eeprom, 0, sizeof factory_eeprom);
        reset_board();
    }
};

// The hooks are plain functions, so their calls are counted in globals. Resetting the board does
// not touch these, so a test that counts calls sets them to 0 first.
uint32_t sound_catch_ups = 0;
uint32_t sound_interrupts = 0;
void count_catch_up() { ++sound_catch_ups; }
void count_interrupt() { ++sound_interrupts; }

} // namespace

TEST_F(board_test, reset_leaves_nothing_pressed_and_ram_clear)
{
    // Fields are made dirty first, so that the checks after the reset show what it clears, copies
    // or keeps.
    board.work_ram[100] = 7;
    board.input_ports[2] = 0;
    board.frame_callback = count_catch_up;
    board.sound_catch_up_hook = count_catch_up;
    factory_eeprom[3] = 0x5A;
    reset_board();
    // Inputs are active low: a port with nothing pressed reads 0xFF in the low byte, and the high
    // byte is 0.
    EXPECT_EQ(bus_read_word(0x1C0000, lane_both), 0x00FF);
    EXPECT_EQ(bus_read_word(0x1C0002, lane_both), 0x00FF);
    EXPECT_TRUE(bus_read_word(0x1C0102, lane_low) & 0x80);
    // Index 100 of the reversed RAM is address 0x107F9B. It is odd, so its byte is the low half of
    // the word.
    EXPECT_EQ(bus_read_word(0x104000 + 0x3FFF - 100, lane_both) & 0xFF, 0);
    // The reset loads the EEPROM from the factory image, so a change to that image takes effect at
    // the next reset.
    EXPECT_EQ(board.eeprom_image[3], 0x5A);
    // The frame callback stays; the sound board is disconnected until it connects again.
    EXPECT_EQ(board.frame_callback, count_catch_up);
    EXPECT_EQ(board.sound_catch_up_hook, nullptr);
    // With a sound board connected this write would call the catch-up hook; with a null hook the
    // bus has to skip the call.
    bus_write_word(0x5C0604, 0x0001, lane_low);
    EXPECT_EQ(sound_catch_ups, 0u);
    // The callback survives resets, so it is removed by hand or later tests would inherit it.
    board.frame_callback = nullptr;
}

TEST_F(board_test, work_ram_is_byte_reversed)
{
    bus_write_word(0x104010, 0x1234, lane_both);
    // Offset 0x10 is index 0x3FFF - 0x10 = 0x3FEF. The high byte lies above the low one, which is
    // the order of a little-endian host word.
    EXPECT_EQ(board.work_ram[0x3FEF], 0x12);
    EXPECT_EQ(board.work_ram[0x3FEE], 0x34);
    EXPECT_EQ(host_word(board.work_ram + 0x3FEE), 0x1234);
    EXPECT_EQ(read_work_word(0x104010), 0x1234);
    write_work_long(0x104020, 0xCAFEF00D);
    EXPECT_EQ(bus_read_word(0x104020, lane_both), 0xCAFE);
    EXPECT_EQ(bus_read_byte(0x104023), 0x0D);
}

// One row of the bus's address map: a value written there (or set in the
// board) reads back as expected with the given lanes.
struct bus_read_case {
    const char* what;
    uint32_t address;
    uint16_t lanes;
    uint16_t expected;
};

TEST_F(board_test, bus_read_decode)
{
    board.input_ports[0] = 0xFE;
    board.input_ports[1] = 0x11;
    board.input_ports[4] = 0x44;
    board.palette_ram[0x10] = 0xAB;
    board.palette_ram[0x11] = 0xCD;
    board.io_ram_1c0500[2] = 0x56;
    board.io_ram_1c0500[3] = 0x78;
    write_sprite_word(0x180004, 0x2468);
    // The tile store keeps the two lanes apart: offset 0x3A00 halves to 0x1D00 for the upper lane,
    // and the lower lane adds 0x2000.
    board.tile_ram[0x1D00] = 0x04;  // 0x603A00, upper lane
    board.tile_ram[0x3D00] = 0x99;  // 0x603A01, lower lane
    // Port 0 holds the coins and ports 1 to 4 the players, so player 1 reads the 0x11 set in port
    // 1.
    const bus_read_case cases[] = {
        {"player 1", 0x1C0000, lane_both, 0x0011},
        {"player 4", 0x1C0006, lane_both, 0x0044},
        {"coins", 0x1C0100, lane_both, 0x00FE},
        {"palette word", 0x140010, lane_both, 0xABCD},
        {"io ram word", 0x1C0502, lane_both, 0x5678},
        {"sprite ram word", 0x180004, lane_both, 0x2468},
        {"unlisted port", 0x1C0104, lane_both, 0xFFFF},
        {"unmapped", 0x300000, lane_both, 0xFFFF},
        {"sound latch with no sound board", 0x5C0600, lane_low, 0x0080},
        {"tile chip, both lanes: the high lane only", 0x603A00, lane_both, 0x0400},
        {"tile chip, low lane", 0x603A00, lane_low, 0x0099},
        {"sprite chip register 0-1", 0x5A0000, lane_both, 0x0000},
    };
    for (const bus_read_case& c : cases)
        EXPECT_EQ(bus_read_word(c.address, c.lanes), c.expected) << c.what;
}

TEST_F(board_test, bus_write_decode)
{
    // A write on one lane must leave the other byte of the palette word as it was.
    bus_write_word(0x140020, 0x1357, lane_high);
    EXPECT_EQ(board.palette_ram[0x20], 0x13);
    EXPECT_EQ(board.palette_ram[0x21], 0x00);
    // 0x78 carries two fields: shifted right by four it gives shadow level 7, and its bit 3 turns
    // on the tile ROM readback.
    bus_write_word(0x1C0300, 0x0078, lane_low);
    EXPECT_EQ(board.shadow_level, 7);
    EXPECT_EQ(board.vt7310_latches.tile_rom_readback, 1);
    bus_write_word(0x1C0300, 0x7800, lane_high); // only the low lane reaches the port
    EXPECT_EQ(board.shadow_level, 7);
    // Registers are two bytes apart and keep six bits, so 0xFF is stored as 0x3F.
    bus_write_word(0x5C0700 + 2 * 5, 0x00FF, lane_low);
    EXPECT_EQ(board.priority_registers[5], 0x3F);
    bus_write_word(0x5C0700 + 2 * 6, 0xFF00, lane_high);
    EXPECT_EQ(board.priority_registers[6], 0);
    // Offset 8 halves to 4: the high lane writes register 4 and the low lane register 5.
    bus_write_word(0x5A0008, 0x1234, lane_both);
    EXPECT_EQ(board.vs7320_registers[4], 0x12);
    EXPECT_EQ(board.vs7320_registers[5], 0x34);
    bus_write_word(0x300000, 0xFFFF, lane_both); // vanishes
    bus_write_word(0x000100, 0xFFFF, lane_both); // program ROM: not writable
}

TEST_F(board_test, vt7310_banks_and_interrupt_control)
{
    bus_write_byte(0x603B00, 0x21);
    bus_write_byte(0x603B01, 0x43);
    bus_write_byte(0x603E00, 0x65);
    bus_write_byte(0x603E01, 0x87);
    // Each byte holds two banks, the low nibble first. The even addresses fill banks 0-1 and 2-3,
    // the odd ones 4-5 and 6-7, so 0x43 at 0x603B01 becomes banks 4 and 5.
    const uint8_t expected[8] = {1, 2, 5, 6, 3, 4, 7, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(board.vt7310_latches.bank[i], expected[i]) << i;
    bus_write_byte(0x603C01, 0x5A);
    EXPECT_EQ(board.vt7310_latches.readback_bank, 0x5A);

    // Clearing bit 2 drops a pending vertical blank; setting it raises none.
    bus_write_byte(0x603A00, 0x04);
    board.irq_pending = true;
    bus_write_byte(0x603A00, 0x00);
    EXPECT_FALSE(board.irq_pending);
    bus_write_byte(0x603A00, 0x04);
    EXPECT_FALSE(board.irq_pending);
    EXPECT_EQ(board.vt7310_latches.interrupt_control, 0x04);
}

TEST_F(board_test, tile_rom_readback)
{
    // The multiple of 7 repeats every 256 bytes; adding the number of the 8 KB page makes a wrong
    // bank bit visible as well.
    for (uint32_t i = 0; i < tile_rom_size; ++i)
        tile_rom[i] = uint8_t(i * 7 + (i >> 13));
    bus_write_word(0x1C0300, 0x0008, lane_low);
    // R = 0: the low lane's offset 0x2000 loses its lane bit.
    EXPECT_EQ(bus_read_word(0x600000, lane_low), tile_rom[0]);
    // R = 0x17 with bank 1 = 4 (j = 1): bits 13-14 = 3, 15 = 1, 16-17 = 1, 18-19 = 1.
    bus_write_byte(0x603B00, 0x40);
    board.vt7310_latches.tile_rom_readback = 0;
    bus_write_byte(0x603C00, 0x17);
    bus_write_word(0x1C0300, 0x0008, lane_low);
    // The parts add up to 0x5E123. The pattern there is 0x23 * 7 = 0xF5 plus page 0x2F, so the
    // byte read must be 0x24.
    uint32_t address = 0x0123 | 3 << 13 | 1 << 15 | 1 << 16 | 1 << 18;
    EXPECT_EQ(bus_read_word(0x600000 + 2 * 0x123, lane_high) >> 8, tile_rom[address]);
    // The ROM array is global, so it is cleared again for the tests that follow.
    std::memset(tile_rom, 0, tile_rom_size);
}

TEST_F(board_test, sprite_chip_buffer_and_readback)
{
    // Each 128-byte record gives eight words, taken four bytes apart, and the chip packs them
    // together. Record 5, word 3 at 0x18028C holds 0x0503 and lands in buffer entry 8 * 5 + 3.
    for (uint32_t r = 0; r < 128; ++r)
        for (uint32_t n = 0; n < 8; ++n)
            write_sprite_word(0x180000 + 128 * r + 4 * n, uint16_t(r << 8 | n));
    // The filler differs from every word written above, so an entry the copy missed would show.
    for (uint16_t& word : board.sprite_buffer)
        word = 0xEEEE;
    // Register 6 fills, register 7 clears word 0 of every entry; reading the word
    // at 0x5A000C runs register 7 first (the low lane), then register 6.
    bus_read_word(0x5A000C, lane_both);
    EXPECT_EQ(board.sprite_buffer[8 * 5 + 3], 0x0503);
    // This checks the order of the two registers: had the clear run after the copy, word 0 would
    // be 0.
    EXPECT_EQ(board.sprite_buffer[8 * 127 + 0], 0x7F00);
    // The low lane alone reaches register 7, so the clear runs without a new copy and word 1 keeps
    // its value.
    bus_write_word(0x5A000E, 0x0000, lane_low);
    EXPECT_EQ(board.sprite_buffer[8 * 127 + 0], 0);
    EXPECT_EQ(board.sprite_buffer[8 * 127 + 1], 0x7F01);

    // The ROM address is built from register 11, then 8, then 9, with the byte number in the
    // lowest two bits.
    sprite_rom[(3u << 18) | (0x12u << 10) | (0x34u << 2) | 1] = 0xA5;
    sprite_rom[(3u << 18) | (0x12u << 10) | (0x34u << 2) | 0] = 0x5A;
    bus_write_word(0x5A0010, 0x1234, lane_both); // registers 8 and 9
    bus_write_word(0x5A0016, 0x0003, lane_low);  // register 11
    // The high lane returns byte 1 and the low lane byte 0, which puts 0xA5 before 0x5A.
    EXPECT_EQ(bus_read_word(0x5A0018, lane_both), 0xA55A); // registers 12 and 13
    std::memset(sprite_rom, 0, sprite_rom_size);
}

TEST_F(board_test, sound_latches_and_polls)
{
    board.sound_catch_up_hook = count_catch_up;
    board.z80_irq_hook = count_interrupt;
    sound_catch_ups = sound_interrupts = 0;
    bus_write_word(0x5C0600, 0x1100, lane_high); // the high lane reaches no latch
    EXPECT_EQ(board.sound_latches[0], 0);
    EXPECT_EQ(sound_catch_ups, 0u);
    bus_write_byte(0x5C0601, 0x42);
    EXPECT_EQ(board.sound_latches[0], 0x42);
    bus_write_byte(0x5C0603, 0x43);
    EXPECT_EQ(board.sound_latches[1], 0x43);
    EXPECT_EQ(sound_catch_ups, 2u);
    // This write raises the Z80 interrupt and also lets the sound board catch up, hence the third
    // catch-up.
    bus_write_byte(0x5C0605, 1);
    EXPECT_EQ(sound_interrupts, 1u);
    EXPECT_EQ(sound_catch_ups, 3u);

    // Latches 2 and 3 are read at the addresses where latches 0 and 1 are written, so the 0x42 and
    // 0x43 above do not read back.
    board.sound_latches[2] = 0x81;
    board.sound_latches[3] = 0x0F;
    board.cpu_time = 5000;
    board.last_poll_time = 0;
    EXPECT_EQ(bus_read_byte(0x5C0601), 0x81);
    EXPECT_EQ(board.cpu_time, 5000u);
    EXPECT_EQ(bus_read_byte(0x5C0603), 0x0F);
    // The first read left the time at 5000. The next one, made with no time passed, moves it on by
    // 1024 cycles, and last_poll_time follows.
    EXPECT_EQ(board.cpu_time, 5000u + 1024);
    EXPECT_EQ(board.last_poll_time, 5000u + 1024);
}

TEST_F(board_test, status_byte)
{
    board.cpu_time = 0; // line 0: the beam is above the picture
    uint8_t status = bus_read_byte(0x1C0103);
    EXPECT_EQ(status, 0x80 | 0x70 | 0x02 | 0x01);
    board.cpu_time = 100 * 1024;
    EXPECT_EQ(bus_read_byte(0x1C0103) & 0x08, 0x08);
    board.cpu_time = 240 * 1024;
    EXPECT_EQ(bus_read_byte(0x1C0103) & 0x08, 0);
    board.input_ports[5] = 0;
    EXPECT_EQ(bus_read_byte(0x1C0103) & 0x80, 0);
    // Repeated reads at one time add idle cycles.
    uint64_t idle = board.poll_idle_cycles;
    bus_read_byte(0x1C0103);
    EXPECT_EQ(board.poll_idle_cycles, idle + 16);
}

TEST_F(board_test, status_bits_change_at_their_cycles)
{
    // Bits 4-6 always read 1 and bit 2 always 0; a frame has 264 lines of
    // 1024 cycles and the picture is lines 16-239.
    constexpr uint64_t line = 1024, frame = 264 * line, busy_until = 64 * line;
    struct status_case {
        const char* name;
        uint64_t t;
        uint64_t busy_until; // the EEPROM's
        uint64_t idle;       // poll_idle_cycles
        // Stored one too high so that 0 can mean no reading: 0x80000000u + 1 puts 0x80000000 in
        // the output register.
        uint32_t reading_out; // 0: not reading; else the output register + 1
        uint8_t test_switch;
        uint8_t expected;
    };
    // Bit 3 is the picture, bit 1 the EEPROM's ready, bit 0 its output and bit 7 the test switch.
    // Ready compares cpu_time plus the idle cycles with the busy time: 65520 + 16 reaches 65536,
    // while 65520 + 15 falls one short.
    const status_case cases[] = {
        {"line 15's last cycle", 16 * line - 1, 0, 0, 0, 1, 0xF3},
        {"line 16: the picture", 16 * line, 0, 0, 0, 1, 0xFB},
        {"line 239's last cycle", 240 * line - 1, 0, 0, 0, 1, 0xFB},
        {"line 240: below the picture", 240 * line, 0, 0, 0, 1, 0xF3},
        {"line 263's last cycle", frame - 1, 0, 0, 0, 1, 0xF3},
        {"the next frame's line 15", frame + 16 * line - 1, 0, 0, 0, 1, 0xF3},
        {"the next frame's line 16", frame + 16 * line, 0, 0, 0, 1, 0xFB},
        {"the EEPROM busy one cycle more", busy_until - 1, busy_until, 0, 0, 1, 0xF9},
        {"the EEPROM ready at its time", busy_until, busy_until, 0, 0, 1, 0xFB},
        {"idle cycles count toward ready", busy_until - 16, busy_until, 16, 0, 1, 0xFB},
        {"idle cycles one short", busy_until - 16, busy_until, 15, 0, 1, 0xF9},
        {"reading, the output's bit 31 set", 0, 0, 0, 0x80000000u + 1, 1, 0xF3},
        {"reading, the output's bit 31 clear", 0, 0, 0, 0x7FFFFFFFu + 1, 1, 0xF2},
        {"the test switch held", 0, 0, 0, 0, 0, 0x73},
    };
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_board();
        board.cpu_time = c.t;
        // An equal time would add 16 idle cycles and turn the case that is one cycle short into
        // ready.
        board.last_poll_time = c.t + 1; // not a repeated read
        board.poll_idle_cycles = c.idle;
        board.eeprom.eeprom_busy_until = c.busy_until;
        if (c.reading_out) {
            board.eeprom.eeprom_state = eeprom_reading;
            board.eeprom.output_register = c.reading_out - 1;
        }
        board.input_ports[5] = c.test_switch;
        EXPECT_EQ(bus_read_byte(0x1C0103), c.expected);
        EXPECT_EQ(bus_read_word(0x1C0102, lane_both) >> 8, 0) << "the high byte is 0";
    }

    // A read repeated at one time adds its 16 idle cycles before ready is taken.
    reset_board();
    board.eeprom.eeprom_busy_until = busy_until;
    board.cpu_time = busy_until - 16;
    // The first read sees 65520 and is not ready; the second adds its 16 cycles, reaches 65536 and
    // is.
    EXPECT_EQ(bus_read_byte(0x1C0103) & 0x02, 0);
    EXPECT_EQ(bus_read_byte(0x1C0103) & 0x02, 0x02);
}

TEST_F(board_test, watchdog_counts_reads_and_writes)
{
    bus_read_word(0x1C0400, lane_both);
    // The access counts whatever its lane or value.
    bus_write_word(0x1C0400, 0, lane_high);
    EXPECT_EQ(board.watchdog_accesses, 2u);
}

TEST_F(board_test, state_hash_of_a_fresh_board)
{
    // A change to how the hash is computed, or to a covered field's value after reset, shows up
    // here.
    EXPECT_EQ(board_state_hash(), 0xACEB902AED7E1D6Dull);
}

TEST_F(board_test, state_hash_coverage)
{
    uint64_t fresh = board_state_hash();
    write_work_byte(0x104710, 1); // scratch bytes
    write_work_byte(0x104B00, 1); // the stack
    bus_write_word(0x5A000C, 0, lane_both); // registers 6 and 7 copy and clear the buffer
    EXPECT_EQ(board_state_hash(), fresh);
    // Each covered byte is put back to 0 before the next is changed, so each difference comes from
    // one byte alone.
    write_work_byte(0x10473C, 1);
    EXPECT_NE(board_state_hash(), fresh);
    write_work_byte(0x10473C, 0);
    board.tile_ram[0x5FFF] = 1; // the store's zero part counts too
    EXPECT_NE(board_state_hash(), fresh);
    board.tile_ram[0x5FFF] = 0;
    board.vs7320_registers[8] = 1;
    EXPECT_NE(board_state_hash(), fresh);
}
