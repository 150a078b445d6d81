// A small synthetic stage: a stage scroll record, two metatile sets, a map of
// two strips for each layer (map words for layer A, bytes for layer B), the
// streamer descriptors and their phase tables, attribute sets and words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"

constexpr uint32_t test_base_a = 0x0B8000; // metatile n: cell k = (k, n)
constexpr uint32_t test_base_b = 0x0BA000; // metatile n: cell k = (0x20 + k, n)
constexpr uint32_t test_map_a = 0x0B1000;
constexpr uint32_t test_map_b = 0x0B2000;
constexpr uint32_t test_record = 0x0B0000;
constexpr uint32_t test_script_a = 0x0B0100;
constexpr uint32_t test_script_b = 0x0B0200;
constexpr uint32_t test_chunk_list = 0x0B3000;
constexpr uint32_t test_chunk_data = 0x0B3100;  // chunk 0 solid, chunk 1 free, chunk n metatile 0x40 + n
constexpr uint32_t test_chunk_table = 0x0B3080; // one chunk byte a strip: 1, 2

// Attribute bytes: their attribute words are the bytes themselves, so bits
// 3-5 are the solidity classes and bits 0-2 the slope class.
constexpr uint8_t solid = 0x38;
constexpr uint8_t slope_right = 0x39;
constexpr uint8_t slope_left = 0x3A;
// Attribute sets: 0 free, 1 solid, 2 slope rising right, 3 solid but its top
// tile row free, 4 solid with slope class 3.
constexpr uint8_t set_free = 0, set_solid = 1, set_slope = 2, set_open_top = 3;

// Layer A map: metatile column c, row r (top to bottom, 0-7) has metatile
// 8 c + r + 1 and, in its two bottom rows, the solid attribute set.
uint16_t test_map_a_word(uint32_t c, uint32_t r);
// Layer B map: metatile 0x80 + c.
uint8_t test_map_b_byte(uint32_t c);

void put_test_stage(synthetic_program& program);

inline uint8_t attribute_at(uint32_t cell) { return bus_read_byte(cell); }
inline uint8_t code_at(uint32_t cell) { return bus_read_byte(cell + 1); }
void fill_layer(uint32_t layer, uint8_t attribute, uint8_t code);

// The stage's scroll set up for `stage` (work RAM stage_number) with layer A
// at x 352, y 232 and its x shadow 6; layer B reads layer A's map (map words).
void place_test_window(uint8_t stage);
// With the window of place_test_window, a point (x, y) in probe terms lies in
// terrain row 31 - ((y - 40) >> 3) (mod 32) and column x / 8 + 12; its pixel
// row in the cell is (232 + y) & 7, 0 at y = 96 for row 21.
uint32_t window_cell(int x, int y);

struct stage_test : ::testing::Test {
    synthetic_program program = base_program();
    void SetUp() override { put_test_stage(program); }
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
    }
};
