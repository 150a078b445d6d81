// The tile and sprite sheets of an assets folder: palette-index PNG sheets
// listed with the codes of their cells in tiles/tiles.txt and sprites/sprites.txt.
#pragma once

#include <cstddef>
#include <cstdint>

struct sheet_list_kind {
    const char* name;         // "tiles" or "sprites": the folder and the list file's stem
    uint32_t cell_size;       // 8 or 16 pixels
    uint32_t cells_per_row;   // of a sheet
    uint32_t bytes_per_code;  // 32 or 128
    uint32_t code_limit;      // codes are below this
};

extern const sheet_list_kind tile_sheets;
extern const sheet_list_kind sprite_sheets;

// Clears both images (and the maps, either of which may be absent), then
// loads the tile list and the sprite list. None, or the message.
const char* load_sheets(const char* folder, uint8_t* tile_image, uint8_t* sprite_image, uint8_t* tile_presence,
                        uint8_t* sprite_presence);
const char* load_sheet_list(const char* folder, const sheet_list_kind& kind, uint8_t* image, uint8_t* presence);

// The 32 bytes of the 8 by 8 block at (x, y) of a picture of one byte a
// pixel: four bytes a row, byte j holding bit j of the row's pixels
// (leftmost in bit 7).
void planar_block(uint32_t width, const uint8_t* pixels, uint32_t x, uint32_t y, uint8_t block[32]);
