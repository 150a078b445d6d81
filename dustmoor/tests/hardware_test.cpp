// Job 18's sums of the graphics ROMs through the sprite chip's readback, and
// the RAM tests on the board model.
#include <gtest/gtest.h>

#include <cstring>

#include "dustmoor/flow/hardware_tests.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

// The sprite ROM is zeroed both before and after a test, so the sums hold just the bytes that test
// planted. The shadow and running bytes get nonzero values so that restoring and clearing them
// shows.
struct hardware_test : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
        start_board_for_routines();
        std::memset(sprite_rom, 0, sprite_rom_size);
        write_work_byte(vblank_control_shadow, 0x04);
        write_work_byte(sprite_register_shadow, 0x03);
        write_work_byte(rom_check_running, 1);
    }
    void TearDown() override { std::memset(sprite_rom, 0, sprite_rom_size); }
};

} // namespace

TEST_F(hardware_test, job_18_sums_the_sprite_rom_by_byte_offset)
{
    // Four addresses get the same bytes, 0x7FFFF among them. With the lone 0xFF below, offsets 2
    // and 3 sum to 4 × 0x22 + 0xFF = 391, more than a byte could hold.
    for (uint32_t b : {0u, 1u, 0x12345u, 0x7FFFFu}) {
        sprite_rom[4 * b + 0] = 0x01;
        sprite_rom[4 * b + 1] = 0x10;
        sprite_rom[4 * b + 2] = 0x02;
        sprite_rom[4 * b + 3] = 0x20;
    }
    sprite_rom[4 * 0x40000 + 3] = 0xFF;
    sum_graphics_roms_job(0);
    EXPECT_EQ(read_work_word(sprite_rom_sums), 4 * (0x02 + 0x20) + 0xFF) << "offsets 2 and 3";
    EXPECT_EQ(read_work_word(sprite_rom_sums + 2), 4 * (0x01 + 0x10)) << "offsets 0 and 1";
    EXPECT_EQ(read_work_byte(rom_check_running), 0);
    EXPECT_EQ(read_work_byte(sprite_register_shadow), 0x03) << "the readback bit is off again";
    EXPECT_EQ(board.vs7320_registers[5], 0x03);
    EXPECT_TRUE(board.vt7310_latches.interrupt_control & 0x04);
    EXPECT_EQ(read_work_word(tile_bank_shadow), 0) << "the tile banks are back at 0";
}

TEST_F(hardware_test, a_skip_ends_job_18_after_one_readback)
{
    // This address is read first, so with the skip set only its bytes count: 0x05 and 0x03. Going
    // on to 0x7FFFE would make the first sum 0x45.
    sprite_rom[4 * 0x7FFFF + 0] = 0x03;
    sprite_rom[4 * 0x7FFFF + 3] = 0x05;
    sprite_rom[4 * 0x7FFFE + 3] = 0x40; // the next address is never read
    write_work_byte(rom_check_skip, 0xFF);
    sum_graphics_roms_job(0);
    EXPECT_EQ(read_work_word(sprite_rom_sums), 0x05);
    EXPECT_EQ(read_work_word(sprite_rom_sums + 2), 0x03);
    EXPECT_EQ(read_work_word(tile_rom_sums), 0);
    EXPECT_EQ(read_work_word(tile_rom_sums + 2), 0);
    EXPECT_EQ(read_work_byte(rom_check_running), 0);
}

TEST_F(hardware_test, the_ram_tests_find_the_board_models_rams_good)
{
    // Three shifts by two take the 1 through 0x4 and 0x10 to 0x40; the byte test of the tile RAM
    // leaves the word alone.
    uint32_t error_word = 0x1;
    test_ram_longs(0, 0x140000, 0x001CC4, &error_word);
    test_tile_ram_first(0, 0x600000, 0x001CC8, &error_word);
    test_tile_ram_bytes(0, 0x601000, 0x001CC8, &error_word);
    test_ram_longs(3, 0x180000, 0x001CD0, &error_word);
    EXPECT_EQ(error_word, 0x40u) << "each long test and the first tile test shift the word by two";
    // The address pattern stays behind: every byte equals its offset.
    EXPECT_EQ(read_sprite_byte(0x180123), 0x23);
    EXPECT_EQ(tile_byte(0x601077), 0x77);
}
