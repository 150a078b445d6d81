// Small synthetic fonts, texts and tables for the printing, number, panel,
// palette, picture and metatile routines, which the tests call directly on a
// started board and check in tile RAM, palette RAM and work RAM by address.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"

// Tall glyph g: top cell (0x01, g), bottom cell (0x02, g + 0x80).
// Big glyph g: top left (0x01, g), bottom left (0x02, g), top right (0x03, g),
// bottom right (0x04, g). Giant glyph g: column c, row r has code 8 c + r + 0x40.
// font_table_0090e4 names the tall and big tables.
void put_test_fonts(synthetic_program& program);
// The characters of a text (no end mark is added).
void put_text(synthetic_program& program, uint32_t address, const std::string& text);
// A font text record: long tile address, colour byte, characters.
std::vector<uint8_t> font_record(uint32_t tile_address, uint8_t colour, const std::string& characters);
void put_record_bytes(synthetic_program& program, uint32_t address, std::initializer_list<std::vector<uint8_t>> parts);
// 2^k as six BCD digits for k = 0-15, the converter's table.
void put_bcd_powers(synthetic_program& program);

inline uint8_t attribute_at(uint32_t cell) { return bus_read_byte(cell); }
inline uint8_t code_at(uint32_t cell) { return bus_read_byte(cell + 1); }
// Fills cells with (attribute, code) so that untouched cells show.
void fill_cells(uint32_t start, uint32_t count, uint8_t attribute, uint8_t code);

// A test that builds its program data, then loads it and starts the board.
struct print_test : ::testing::Test {
    synthetic_program program = base_program();
    void SetUp() override
    {
        put_test_fonts(program);
        put_bcd_powers(program);
    }
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        // The runtime copies the named tables once a process: copy this program's.
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
    }
};
