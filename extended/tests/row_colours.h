// Palette rows 3 and 6, the menus' cursor-row and other-row game colours,
// given two different colours (the game's palette holds such in its menus),
// or one and the same.
#pragma once

#include <cstdint>

#include "runtime/src/board.h"

inline void set_palette_row(int row, uint16_t colour)
{
    for (int entry = 1; entry < 16; ++entry) {
        board.palette_ram[2 * (16 * row + entry)] = uint8_t(colour >> 8);
        board.palette_ram[2 * (16 * row + entry) + 1] = uint8_t(colour);
    }
}

inline void set_row_colours(uint16_t cursor_row, uint16_t other_rows)
{
    set_palette_row(3, cursor_row);
    set_palette_row(6, other_rows);
}

// Yellow under the cursor, white elsewhere.
inline void give_rows_their_colours() { set_row_colours(0x03FF, 0x7FFF); }
