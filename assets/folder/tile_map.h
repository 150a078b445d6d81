// Packing of the plainly written tile maps and maps of the program's data:
// tile maps into the run commands of the tilemap pictures, maps into chunks
// of 8 by 8 entries.
#pragma once

#include "assets/folder/folder_files.h"

#include <cstddef>
#include <cstdint>

// The run lengths from cell i (each at least 1, counting cell i):
// [0] equal cells; [1] same high byte, low bytes rising by 1; [2] same high
// byte; [3] low bytes rising by 1, any high byte. Cells are 2 bytes, high first.
void measure_cell_runs(const uint8_t* cells, size_t count, size_t i, size_t runs[4]);

// Appends the command stream of `count` cells to `out`. None, or a message
// (in `message`, 512 bytes).
const char* compress_tile_map(const uint8_t* cells, size_t count, bool overrun, byte_buffer& out, char* message);

// Reorders `rows` rows of `values` entries of `width` bytes (the whole of
// `bytes`) into chunks of 8 by 8 entries, in place. None, or a message.
const char* reorder_map_chunks(uint8_t* bytes, size_t size, uint32_t rows, uint32_t values, uint32_t width,
                               bool irregular, char* message);
