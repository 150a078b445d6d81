// The program-ROM hook and the fill bytes that let the boot ROM test's sums
// come out right where the assets hold no code bytes; the sound ROM reader.
#include <gtest/gtest.h>

#include <vector>

#include "assets/assets_loader.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "tests/support/board_fixture.h"
#include "tests/support/child_process.h"

namespace {

constexpr uint16_t boot_sr = 0x2600;
constexpr uint32_t chip_start = 0x020000;
constexpr uint32_t chip_units = 1; // 8 KB: 0x1000 bytes of every second address

uint8_t chip_pattern(uint32_t address) { return uint8_t(address * 13 + (address >> 9)); }

// Sets checksum entry `entry` to a chip at `start` of `units` × 8 KB whose
// expected sum lies at 0x001D00 + 2 × entry.
void set_chip(synthetic_program& program, int entry, uint32_t start, uint16_t units, uint16_t sum)
{
    uint32_t at = rom_checksum_table + 10 * uint32_t(entry);
    put_long(program, at, start);
    put_word(program, at + 4, units);
    put_long(program, at + 6, 0x001D00 + 2 * uint32_t(entry));
    put_word(program, 0x001D00 + 2 * uint32_t(entry), sum);
}

// Fills a chip's addresses with the pattern, leaving out the missing ones;
// returns the 16-bit sum of the bytes it put.
uint16_t fill_chip(synthetic_program& program, uint32_t start, uint32_t units, const std::vector<uint32_t>& missing)
{
    uint16_t sum = 0;
    uint32_t end = start + units * 0x2000;
    for (uint32_t a = start; a < end; a += 2) {
        put_bytes(program, a, {chip_pattern(a)});
        sum = uint16_t(sum + chip_pattern(a));
    }
    for (uint32_t a : missing)
        remove_bytes(program, a, 1), sum = uint16_t(sum - chip_pattern(a));
    return sum;
}

// The chip's sum as the boot test reads it through the hook.
uint16_t sum_as_read(uint32_t start, uint32_t units)
{
    uint16_t saved = register_file.sr;
    register_file.sr = boot_sr;
    uint16_t sum = 0;
    for (uint32_t a = start; a < start + units * 0x2000; a += 2) {
        const uint8_t* byte = program_rom_byte(a);
        EXPECT_NE(byte, nullptr) << std::hex << a;
        if (byte)
            sum = uint16_t(sum + *byte);
    }
    register_file.sr = saved;
    return sum;
}

uint8_t read_at_boot(uint32_t address)
{
    uint16_t saved = register_file.sr;
    register_file.sr = boot_sr;
    const uint8_t* byte = program_rom_byte(address);
    register_file.sr = saved;
    EXPECT_NE(byte, nullptr) << std::hex << address;
    return byte ? *byte : 0;
}

struct fill_case {
    const char* what;
    std::vector<uint32_t> missing; // offsets from the chip's start
    int difference;                // expected sum minus the held bytes' sum
    bool met;
    int fill_index;                // which missing byte is the fill address, -1 none
    uint8_t fill_byte;
};

std::vector<uint32_t> spread(int count)
{
    std::vector<uint32_t> offsets;
    for (int i = 0; i < count; ++i)
        offsets.push_back(uint32_t(6 + 10 * i) & ~1u);
    return offsets;
}

TEST(rom_test_fill, makes_up_each_chips_sum_from_its_missing_bytes)
{
    const fill_case cases[] = {
        {"every byte held, sum matches", {}, 0, true, -1, 0},
        {"every byte held, sum off by one", {}, 1, false, -1, 0},
        {"one missing byte a little short", {0x100}, 0x37, true, 0, 0x37},
        {"one missing byte, nothing short", {0x100}, 0, true, 0, 0x00},
        {"one missing byte 254 short", {0x100}, 254, true, 0, 254},
        {"one missing byte exactly 255 short", {0x100}, 255, true, 0, 0xFF},
        {"two missing bytes exactly 510 short", {0x010, 0x200}, 510, true, 1, 0xFF},
        {"two missing bytes 255 short", {0x010, 0x200}, 255, true, 1, 0x00},
        {"three missing bytes 600 short", {0x010, 0x200, 0xFFE}, 600, true, 2, 90},
        {"four missing bytes 600 short", {0x010, 0x200, 0x400, 0xFFE}, 600, true, 2, 90},
        {"two missing bytes 600 short", {0x010, 0x200}, 600, false, -1, 0},
        {"held bytes one over the sum", spread(300), -1, true, 257, 0},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.what);
        synthetic_program program = base_program();
        std::vector<uint32_t> missing;
        for (uint32_t offset : c.missing)
            missing.push_back(chip_start + offset);
        uint16_t held = fill_chip(program, chip_start, chip_units, missing);
        uint16_t expected = uint16_t(held + c.difference);
        set_chip(program, 0, chip_start, chip_units, expected);
        ASSERT_EQ(load_program(program), nullptr);

        EXPECT_EQ(prepare_rom_test_fixups(), c.met);
        const rom_fill_record& fill = rom_fill_records[0];
        EXPECT_EQ(fill.start, chip_start);
        EXPECT_EQ(fill.end, chip_start + chip_units * 0x2000);
        EXPECT_EQ(fill.fill_address, c.fill_index < 0 ? 0u : missing[size_t(c.fill_index)]);
        EXPECT_EQ(fill.fill_byte, c.fill_byte);
        if (c.met) {
            EXPECT_EQ(sum_as_read(chip_start, chip_units), expected);
        }
        if (c.met && c.fill_index >= 0) {
            for (size_t i = 0; i < missing.size(); ++i) {
                uint8_t want = int(i) < c.fill_index ? 0xFF : int(i) == c.fill_index ? c.fill_byte : 0x00;
                EXPECT_EQ(read_at_boot(missing[i]), want) << "missing byte " << i;
            }
        }
    }
}

TEST(rom_test_fill, the_chips_of_an_interleaved_pair_keep_their_own_fills)
{
    synthetic_program program = base_program();
    uint16_t even = fill_chip(program, chip_start, 2, {chip_start + 0x20, chip_start + 0x40});
    uint16_t odd = fill_chip(program, chip_start + 1, 2, {chip_start + 0x21});
    uint16_t other = fill_chip(program, 0x030000, 1, {0x030100});
    set_chip(program, 0, chip_start, 2, uint16_t(even + 300));
    set_chip(program, 1, chip_start + 1, 2, uint16_t(odd + 7));
    set_chip(program, 2, 0x030000, 1, uint16_t(other + 1));
    set_chip(program, 3, 0x040000, 0, 0);
    ASSERT_EQ(load_program(program), nullptr);

    EXPECT_TRUE(prepare_rom_test_fixups());
    EXPECT_EQ(rom_fill_records[0].fill_address, chip_start + 0x40);
    EXPECT_EQ(rom_fill_records[0].fill_byte, 45);
    EXPECT_EQ(rom_fill_records[1].fill_address, chip_start + 0x21);
    EXPECT_EQ(rom_fill_records[1].fill_byte, 7);
    EXPECT_EQ(rom_fill_records[3].fill_address, 0u);
    EXPECT_EQ(read_at_boot(chip_start + 0x20), 0xFF);
    EXPECT_EQ(read_at_boot(chip_start + 0x21), 7);
    EXPECT_EQ(read_at_boot(0x030100), 1);
    EXPECT_EQ(sum_as_read(chip_start, 2), uint16_t(even + 300));
    EXPECT_EQ(sum_as_read(chip_start + 1, 2), uint16_t(odd + 7));
    EXPECT_EQ(sum_as_read(0x030000, 1), uint16_t(other + 1));
}

TEST(rom_test_fill, one_unmeetable_chip_fails_the_whole_test)
{
    synthetic_program program = base_program();
    uint16_t held = fill_chip(program, chip_start, 1, {});
    set_chip(program, 2, chip_start, 1, uint16_t(held + 5));
    ASSERT_EQ(load_program(program), nullptr);
    EXPECT_FALSE(prepare_rom_test_fixups());
    EXPECT_EQ(rom_fill_records[0].fill_address, 0u);
    EXPECT_EQ(rom_fill_records[0].end, 0u) << "an empty chip";
}

// What the hook gives by its definition: the assets' byte, else on the boot
// path the fill byte of the first chip that holds the address. False for none.
bool defined_rom_byte(uint32_t address, bool boot_path, uint8_t* value)
{
    if (const uint8_t* byte = find_program_byte(address & 0xFFFFFF)) {
        *value = *byte;
        return true;
    }
    if (!boot_path)
        return false;
    for (const rom_fill_record& fill : rom_fill_records) {
        if (address < fill.start || address >= fill.end || ((address ^ fill.start) & 1))
            continue;
        *value = address < fill.fill_address ? 0xFF : address == fill.fill_address ? fill.fill_byte : 0x00;
        return true;
    }
    return false;
}

// Every address of the stretch reads through the hook as its definition
// gives: held bytes as the assets' own (the same pointer), missing ones by
// the chips' fill records on the boot path and as none off it.
void expect_hook_as_defined(uint32_t from, uint32_t to)
{
    const uint16_t saved = register_file.sr;
    for (bool boot_path : {true, false}) {
        register_file.sr = boot_path ? boot_sr : uint16_t(0x2700);
        for (uint32_t a = from; a < to; ++a) {
            const uint8_t* got = program_rom_byte(a);
            uint8_t want = 0;
            const bool defined = defined_rom_byte(a, boot_path, &want);
            ASSERT_EQ(got != nullptr, defined) << std::hex << a << " boot path " << boot_path;
            if (const uint8_t* held = find_program_byte(a & 0xFFFFFF)) {
                ASSERT_EQ(got, held) << std::hex << a;
            } else if (got) {
                ASSERT_EQ(*got, want) << std::hex << a;
            }
        }
    }
    register_file.sr = saved;
}

// The 16-bit sum of the bytes a chip's addresses hold.
uint16_t held_sum(const synthetic_program& program, uint32_t start, uint32_t units)
{
    uint16_t sum = 0;
    for (uint32_t a = start; a < start + units * 0x2000; a += 2)
        sum = uint16_t(sum + (program.presence[a] ? program.image[a] : 0));
    return sum;
}

// Chips and gaps that start and end inside the hook's pages and across them:
// pages held whole, pages with nothing held (inside a chip, outside it, and
// where a chip begins or ends), and pages of both.
TEST(rom_test_fill, the_hook_reads_every_address_as_defined_across_pieces_and_chips)
{
    synthetic_program program = base_program();
    fill_chip(program, 0x020040, 2, {});
    fill_chip(program, 0x020041, 2, {});
    remove_bytes(program, 0x020800, 0x1800);
    remove_bytes(program, 0x0220C3, 0x9A5);
    remove_bytes(program, 0x023F00, 0x300);
    // Of the last two chips only four bytes at their ends are held.
    put_bytes(program, 0x031FF0, {0x11, 0x22, 0x33, 0x44});
    const uint16_t sums[4] = {uint16_t(held_sum(program, 0x020040, 2) + 1000),
                              uint16_t(held_sum(program, 0x020041, 2) + 3), uint16_t(0x11 + 0x33 + 255 * 100 + 17),
                              uint16_t(0x22 + 0x44)};
    set_chip(program, 0, 0x020040, 2, sums[0]);
    set_chip(program, 1, 0x020041, 2, sums[1]);
    set_chip(program, 2, 0x030080, 1, sums[2]);
    set_chip(program, 3, 0x030081, 1, sums[3]);
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_TRUE(prepare_rom_test_fixups());
    EXPECT_EQ(rom_fill_records[2].fill_address, 0x030080u + 2 * 100);
    EXPECT_EQ(rom_fill_records[2].fill_byte, 17);
    EXPECT_EQ(rom_fill_records[3].fill_address, 0x030081u);

    expect_hook_as_defined(0x01F000, 0x033000);
    expect_hook_as_defined(0x0BFF00, 0x0C0100);
    expect_hook_as_defined(0x01020000, 0x01020100);
    EXPECT_EQ(sum_as_read(0x020040, 2), sums[0]);
    EXPECT_EQ(sum_as_read(0x020041, 2), sums[1]);
    EXPECT_EQ(sum_as_read(0x030080, 1), sums[2]);
    EXPECT_EQ(sum_as_read(0x030081, 1), sums[3]);

    // Another load and no new preparation: the hook gives the new load's
    // bytes, not the earlier one's, and the fill records as they were.
    synthetic_program other = base_program();
    put_bytes(other, 0x030100, std::vector<uint8_t>(0x300, 0x5A));
    ASSERT_EQ(load_program(other), nullptr);
    expect_hook_as_defined(0x01F000, 0x033000);
}

class program_rom_hook : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = base_program();
        uint16_t held = fill_chip(program, chip_start, chip_units, {chip_start + 0x10, chip_start + 0x12});
        set_chip(program, 0, chip_start, chip_units, uint16_t(held + 300));
        put_bytes(program, 0x050000, {0x9C});
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_TRUE(prepare_rom_test_fixups());
        saved_sr = register_file.sr;
    }
    void TearDown() override { register_file.sr = saved_sr; }

    synthetic_program program;
    uint16_t saved_sr = 0;
};

TEST_F(program_rom_hook, gives_the_assets_bytes_at_any_sr)
{
    for (uint16_t sr : {uint16_t(0x2700), boot_sr, uint16_t(0x0000)}) {
        register_file.sr = sr;
        EXPECT_EQ(program_rom_byte(0x050000), find_program_byte(0x050000));
        EXPECT_EQ(*program_rom_byte(chip_start + 2), chip_pattern(chip_start + 2));
    }
}

TEST_F(program_rom_hook, gives_fill_bytes_only_with_the_boot_sr_and_only_inside_a_chip)
{
    register_file.sr = boot_sr;
    ASSERT_NE(program_rom_byte(chip_start + 0x10), nullptr);
    EXPECT_EQ(*program_rom_byte(chip_start + 0x10), 0xFF);
    EXPECT_EQ(*program_rom_byte(chip_start + 0x12), 300 - 255);
    EXPECT_EQ(program_rom_byte(chip_start + 0x11), nullptr) << "the other parity";
    EXPECT_EQ(program_rom_byte(chip_start + 0x2000), nullptr) << "past the chip";
    EXPECT_EQ(program_rom_byte(0x001000), nullptr) << "outside every chip";
    for (uint16_t sr : {uint16_t(0x2700), uint16_t(0x2000), uint16_t(0x2601), uint16_t(0xA600)}) {
        register_file.sr = sr;
        EXPECT_EQ(program_rom_byte(chip_start + 0x10), nullptr) << std::hex << sr;
    }
}

TEST_F(program_rom_hook, a_missing_byte_read_off_the_boot_path_stops_the_program)
{
    child_result result = run_in_child([] {
        reset_board();
        board.rom_read_hook = program_rom_byte;
        board.rom_miss_hook = report_code_read_as_data;
        register_file.sr = 0x2700;
        bus_read_word(chip_start + 0x10, lane_high);
    });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text, stop_line("the program read its code at", chip_start + 0x10, " as data", 0, 0x2700, 0));

    // The same read on the boot path is served.
    reset_board();
    board.rom_read_hook = program_rom_byte;
    board.rom_miss_hook = report_code_read_as_data;
    register_file.sr = boot_sr;
    EXPECT_EQ(bus_read_word(chip_start + 0x10, lane_high) >> 8, 0xFF);
    reset_board();
}

TEST(sound_rom_reader, gives_the_bytes_the_sound_data_holds)
{
    for (uint8_t& flag : sound_presence_map)
        flag = 0;
    sound_presence_map[0x0100] = 1;
    sound_presence_map[0xFFFF] = 1;
    sound_rom[0x0100] = 0x5A;
    EXPECT_EQ(sound_rom_byte(0x0100), &sound_rom[0x0100]);
    EXPECT_EQ(*sound_rom_byte(0x0100), 0x5A);
    EXPECT_EQ(sound_rom_byte(0xFFFF), &sound_rom[0xFFFF]);
    EXPECT_EQ(sound_rom_byte(0x0101), nullptr);
    EXPECT_EQ(sound_rom_byte(0x0000), nullptr);
    EXPECT_EQ(sound_rom_byte(0x10000), nullptr);
    EXPECT_EQ(sound_rom_byte(0x10100), nullptr);
    EXPECT_EQ(sound_rom_byte(0xFFFFFFFFu), nullptr);
    for (uint8_t& flag : sound_presence_map)
        flag = 0;
}

} // namespace
