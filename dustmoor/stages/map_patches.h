// Map patches: small blocks of metatiles drawn into layer A or B at the
// metatile under a point given in screen terms.
#pragma once

#include <cstdint>

constexpr uint32_t patch_layer_records_00c3aa = 0x00C3AA;

// The cell index (in a 64-cell-wide layer) of the metatile under a point.
uint16_t patch_cell_index(uint32_t record_number, uint16_t x, uint8_t y);

// Each patch gives back the address just past its data.
uint32_t patch_map_under_point(uint8_t flags, uint32_t record_number, uint16_t x, uint8_t y, uint32_t stream);
void patch_terrain_at_point(uint16_t x, uint8_t y, uint32_t stream);
void patch_map_at_point(uint16_t x, uint8_t y, uint32_t stream);
uint32_t patch_map_tiles_at_point(uint8_t layer_bit, uint16_t x, uint8_t y, uint32_t stream);
