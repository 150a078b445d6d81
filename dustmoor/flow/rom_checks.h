// The ROM-check page's steps.
#pragma once

#include <cstdint>

// Adds the tile ROM's bytes at offsets 4n, 4n + 1, 4n + 2 and 4n + 3 of the
// banks the readback reaches to the four sums.
void sum_tile_roms(uint32_t* sum_0, uint32_t* sum_1, uint32_t* sum_2, uint32_t* sum_3);
