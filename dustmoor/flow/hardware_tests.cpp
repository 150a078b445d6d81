// RAM tests with fixed patterns and an address pattern, the report that
// halts the board on a hardware error, and the graphics-ROM sums of job 18.
#include "dustmoor/flow/hardware_tests.h"

#include "dustmoor/flow/board_io.h"
#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/rom_checks.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Between them the four patterns put each bit to 0 and to 1, and the middle two give neighbouring
// bits opposite values.
constexpr uint32_t constant_patterns[4] = {0x00000000, 0x55555555, 0xAAAAAAAA, 0xFFFFFFFF};
constexpr uint32_t report_header_texts = 0x001CE6;
constexpr uint32_t report_error_texts = 0x001DCC;
constexpr uint32_t report_sums_position = 0x001E80;

// Four consecutive byte values, high byte first: index 1 gives 0x04050607 and index 63 gives
// 0xFCFDFEFF. From index 64 on the pattern repeats.
uint32_t address_pattern(uint32_t index)
{
    uint32_t b = (4 * index) & 0xFF;
    return b << 24 | ((b + 1) & 0xFF) << 16 | ((b + 2) & 0xFF) << 8 | ((b + 3) & 0xFF);
}

// Compares byte by byte. For each byte that differs, the mask at the same offset in the table is
// added to the error word: reading 0x55005555 for 0x55555555 takes the mask at offset 1. Bits are
// never removed, so errors of several passes add up.
void note_differences(uint32_t read, uint32_t expected, uint32_t mask_table, uint32_t* error_word)
{
    if (read == expected)
        return;
    for (int offset = 3; offset >= 0; --offset) {
        uint32_t shift = 8 * uint32_t(3 - offset);
        if (((read >> shift) & 0xFF) != ((expected >> shift) & 0xFF))
            *error_word |= *m68k_byte_pointer(mask_table + uint32_t(offset));
    }
}

// One pattern over the longs: all written, then all read back. `pattern`
// gives the long at an index; `bytes` writes and reads each long byte by byte.
void test_pattern(uint32_t longs, uint32_t start, uint32_t mask_table, uint32_t* error_word, int constant,
                  bool bytes)
{
    // A negative `constant` selects the address pattern; 0 to 3 select a fixed one.
    auto value_at = [constant](uint32_t i) {
        return constant >= 0 ? constant_patterns[constant] : address_pattern(i);
    };
    // The whole range is written before the first read, so a write that also changes another cell
    // can show up in the second loop.
    for (uint32_t i = 0; i < longs; ++i) {
        uint32_t a = start + 4 * i;
        uint32_t value = value_at(i);
        if (bytes) {
            for (uint32_t k = 0; k < 4; ++k)
                bus_write_byte(a + k, uint8_t(value >> (24 - 8 * k)));
        } else {
            // The upper half goes to the lower address, the same byte order as in the byte-wise
            // branch.
            bus_write_word(a, uint16_t(value >> 16), lane_both);
            bus_write_word(a + 2, uint16_t(value), lane_both);
        }
        // The watchdog has to be read while the loops run; this does it once for every 4096 bytes.
        if ((i + 1) % 1024 == 0)
            read_watchdog();
    }
    for (uint32_t i = 0; i < longs; ++i) {
        uint32_t a = start + 4 * i;
        uint32_t read = 0;
        if (bytes) {
            for (uint32_t k = 0; k < 4; ++k)
                read = read << 8 | bus_read_byte(a + k);
        } else {
            read = uint32_t(bus_read_word(a, lane_both)) << 16 | bus_read_word(a + 2, lane_both);
        }
        note_differences(read, value_at(i), mask_table, error_word);
        if ((i + 1) % 1024 == 0)
            read_watchdog();
    }
}

// The size is in blocks of 4096 bytes, less one: 0 tests 1024 longs and 3 tests 4096 longs. The
// previous contents are lost, and the address pattern of the last pass stays behind.
void test_ram(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word, bool bytes)
{
    uint32_t longs = 1024 * (blocks_minus_one + 1);
    for (int constant = 0; constant < 4; ++constant)
        test_pattern(longs, start, mask_table, error_word, constant, bytes);
    test_pattern(longs, start, mask_table, error_word, -1, bytes);
}

// The shadow holds both registers in one word, so 0x10 and 0x32 are kept as 0x1032.
void set_tile_banks(uint8_t high, uint8_t low)
{
    bus_write_byte(0x603E00, high);
    bus_write_byte(0x603B00, low);
    write_work_word(tile_bank_shadow, uint16_t(high << 8 | low));
}

} // namespace

// The shift moves earlier results up two places before this test adds its masks, so the order of
// the test calls decides which bits stand for which RAM.
void test_ram_longs(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word)
{
    *error_word <<= 2;
    test_ram(blocks_minus_one, start, mask_table, error_word, false);
}

// Does not shift, so its errors join those of the test before it. test_tile_ram_first makes the
// room and then uses this.
void test_tile_ram_bytes(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word)
{
    test_ram(blocks_minus_one, start, mask_table, error_word, true);
}

void test_tile_ram_first(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word)
{
    *error_word <<= 2;
    test_tile_ram_bytes(blocks_minus_one, start, mask_table, error_word);
}

// The board halts on its report without showing a frame of it: the frame
// watchdog then stops the program.
void report_hardware_errors(uint32_t error_word, bool eeprom_bad, uint16_t sum_1, uint16_t sum_2, uint16_t sum_3,
                            uint16_t sum_4)
{
    draw_boot_screen();
    print_boot_text(report_header_texts);
    uint32_t m = error_word;
    // The EEPROM result shares the word with the RAM and ROM results as bit 0; bit 31 is dropped
    // just below and neither prints nor halts.
    if (eeprom_bad)
        m |= 1;
    m &= 0x7FFFFFFF;
    // The table runs opposite to the bits: bit 14 takes the first pointer, and bit 0 the last, at
    // 0x001E04.
    for (uint32_t i = 0; i < 15; ++i)
        if (m & (1u << i))
            print_boot_text(m68k_read_long(report_error_texts + 4 * (14 - i)));
    // The four sums are printed when one of bits 1 to 4 is set. Each call returns the position for
    // the next.
    if (m & 0x1E) {
        uint32_t at = print_hex_word(sum_1, report_sums_position);
        at = print_hex_word(sum_2, at);
        at = print_hex_word(sum_3, at);
        print_hex_word(sum_4, at);
    }
    // With an error left the function does not return; the main loop is entered only when the word
    // is 0.
    if (m != 0)
        for (;;)
            for (int i = 0; i < 32; ++i)
                read_watchdog();
    run_main_loop();
}

void sum_graphics_roms_job(uint8_t)
{
    // Bit 4 stays set for as long as the sprite ROMs are read through the registers and is taken
    // back after the loop, also when the check is skipped.
    uint8_t sprite_register = uint8_t(read_work_byte(sprite_register_shadow) | 0x10);
    write_work_byte(sprite_register_shadow, sprite_register);
    bus_write_byte(0x5A0009, sprite_register);

    uint32_t* sums[4] = {cell(cell_sum_0), cell(cell_sum_1), cell(cell_sum_2), cell(cell_sum_3)};
    for (uint32_t* sum : sums)
        *sum = 0;
    bool skipped = false;
    // Counts from 0x7FFFF down to 0. The address is split over two word registers and must be
    // written before the data is read.
    for (uint32_t b = 0x80000; b-- > 0;) {
        bus_write_word(0x5A0010, uint16_t(b), lane_both);
        bus_write_word(0x5A0014, uint16_t(b >> 16), lane_both);
        uint16_t high_pair = bus_read_word(0x5A001C, lane_both); // registers 14 and 15: offsets 3 and 2
        uint16_t low_pair = bus_read_word(0x5A0018, lane_both);  // registers 12 and 13: offsets 1 and 0
        *sums[0] = uint16_t(*sums[0] + (high_pair >> 8));
        *sums[1] = uint16_t(*sums[1] + (high_pair & 0xFF));
        *sums[2] = uint16_t(*sums[2] + (low_pair >> 8));
        *sums[3] = uint16_t(*sums[3] + (low_pair & 0xFF));
        // Looked at after every address, so a skip takes effect quickly. The sums collected so far
        // are stored all the same.
        if (read_work_byte(rom_check_skip) != 0) {
            skipped = true;
            break;
        }
    }

    sprite_register = uint8_t(read_work_byte(sprite_register_shadow) & ~0x10);
    write_work_byte(sprite_register_shadow, sprite_register);
    bus_write_byte(0x5A0009, sprite_register);
    write_work_word(sprite_rom_sums, uint16_t(*sums[0] + *sums[1]));
    write_work_word(sprite_rom_sums + 2, uint16_t(*sums[2] + *sums[3]));

    // From here until the banks are back at 0 no interrupt routine may run, as the tile banks are
    // switched underneath it.
    mask_interrupts();
    set_vertical_blank_interrupt(false);

    // The same cells serve for the tile sums, so the sprite sums had to be stored first. After a
    // skip the tile sums stay 0.
    for (uint32_t* sum : sums)
        *sum = 0;
    if (!skipped) {
        static constexpr uint8_t banks[4][2] = {{0x10, 0x32}, {0x54, 0x76}, {0x98, 0xBA}, {0xDC, 0xFE}};
        for (const auto& bank : banks) {
            set_tile_banks(bank[0], bank[1]);
            sum_tile_roms(sums[0], sums[1], sums[2], sums[3]);
            if (read_work_byte(rom_check_skip) != 0)
                break;
        }
    }
    // The pairs are stored the other way round from the sprite sums: 2 and 3 first, then 0 and 1.
    write_work_word(tile_rom_sums, uint16_t(*sums[2] + *sums[3]));
    write_work_word(tile_rom_sums + 2, uint16_t(*sums[0] + *sums[1]));
    set_tile_banks(0, 0);
    write_work_byte(rom_check_running, 0);

    unmask_interrupts();
    set_vertical_blank_interrupt(true);
}
