// Test support: the game's font texts as program data.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// The tile address of a cell of the text layer.
constexpr uint32_t text_cell(uint32_t row, uint32_t column) { return 0x600000 + 128 * row + 2 * column; }

// A list of one text record: the tile address, the colour, the characters
// and the end mark.
void put_text_record(synthetic_program& program, uint32_t address, uint32_t cell, uint8_t colour, const char* text);
// A single font text: the tile address, the colour, the size (1: the big
// font), the characters and the end mark.
void put_font_text(synthetic_program& program, uint32_t address, uint32_t cell, uint8_t colour, uint8_t size,
                   const char* text);
