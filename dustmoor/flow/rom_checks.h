// The ROM-check page's steps.
#pragma once

#include <cstdint>

// Adds the tile ROM's bytes at offsets 4n, 4n + 1, 4n + 2 and 4n + 3 of the
// banks the readback reaches to the four sums (16-bit additions). A shoot
// press of player 1 between two banks ends it early.
void sum_tile_roms(uint32_t* sum_0, uint32_t* sum_1, uint32_t* sum_2, uint32_t* sum_3);

// One frame of the ROM-check page while job 18 sums the graphics ROMs: the
// seconds left, the skip on a shoot press, and the result once the job and
// the sound board's own check have ended.
void run_rom_check_countdown();

// The expected sums of job 18 in the program data.
constexpr uint32_t expected_graphics_sums = 0x00CC98;
