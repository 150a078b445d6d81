// Metatiles: blocks of 4 x 4 cells that the stage maps and the background
// screens are built from, with the terrain attributes of layer A.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// Draw flags: bits 0-1 the stream form (0 bytes, 1 map words, 2 plain words),
// bit 0 also the terrain attributes, bit 7 no tiles.
constexpr uint8_t metatile_bytes = 0x00;
constexpr uint8_t metatile_map_words = 0x01;
constexpr uint8_t metatile_plain_words = 0x02;
constexpr uint8_t metatile_no_tiles = 0x80;

// Draws columns x rows metatiles from the stream (advanced past what it read).
void draw_metatiles(uint32_t layer_end, uint32_t columns, uint32_t rows, uint8_t flags, uint32_t destination,
                    uint32_t metatile_base, uint32_t terrain_destination, uint32_t* stream);

// The background-screen job's forms, each given its long of the picture list.
void draw_metatile_window_600118(uint32_t stream);
void draw_metatile_window_601118(uint32_t stream);
void draw_metatile_window_602118(uint32_t stream);
void draw_metatiles_601000(uint32_t stream);
void draw_metatiles_602000(uint32_t stream);
void draw_metatile_block(uint32_t descriptor);
void draw_metatile_picture(uint32_t record);
