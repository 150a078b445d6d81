// Map patches. The patch layer records name each layer's position words,
// tile RAM base, wrap limit and metatile base.
#include "dustmoor/stages/map_patches.h"

#include "dustmoor/flow/text_printing.h"
#include "dustmoor/stages/metatiles.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Each record is five longs: the addresses of the layer's x and y words, the tile RAM base and
// wrap limit as plain values, and the address of the long holding the metatile base.
uint32_t patch_record(uint32_t record_number) { return patch_layer_records_00c3aa + 20 * record_number; }

} // namespace

uint16_t patch_cell_index(uint32_t record_number, uint16_t x, uint8_t y)
{
    uint32_t record = patch_record(record_number);
    uint16_t layer_x = read_work_word(m68k_read_long(record));
    uint16_t layer_y = read_work_word(m68k_read_long(record + 4));
    // Keeping bits 2 to 5 snaps to a metatile's first cell and wraps every 512 pixels: a sum of
    // 200 gives 25, then cell 24.
    uint16_t column = uint16_t((uint16_t(x + layer_x + 160) >> 3) & 0x3C);
    uint16_t row = uint16_t((uint16_t((y ^ 0xFF) - layer_y + 248) << 3) & 0x700);
    // 0x80 lies clear of both fields, so the OR adds two rows of 64 cells.
    return uint16_t(column | row | 0x80);
}

uint32_t patch_map_under_point(uint8_t flags, uint32_t record_number, uint16_t x, uint8_t y, uint32_t stream)
{
    uint32_t record = patch_record(record_number);
    uint32_t tile_base = m68k_read_long(record + 8);
    uint32_t layer_end = m68k_read_long(record + 12);
    uint32_t metatile_base = read_work_long(m68k_read_long(record + 16));
    uint32_t columns = program_byte(stream);
    uint32_t rows = program_byte(stream + 1);
    if (columns == 0)
        columns = 256;
    if (rows == 0)
        rows = 256;
    uint32_t entries = stream + 2;
    uint16_t index = patch_cell_index(record_number, x, y);
    // One index serves both destinations: a tile cell takes two bytes, its terrain attribute one.
    draw_metatiles(layer_end, columns, rows, flags, tile_base + 2u * index, metatile_base, terrain_attributes + index,
                   &entries);
    return entries;
}

void patch_terrain_at_point(uint16_t x, uint8_t y, uint32_t stream) { patch_map_under_point(0x81, 0, x, y, stream); }

void patch_map_at_point(uint16_t x, uint8_t y, uint32_t stream) { patch_map_under_point(0x01, 0, x, y, stream); }

uint32_t patch_map_tiles_at_point(uint8_t layer_bit, uint16_t x, uint8_t y, uint32_t stream)
{
    // Flag 2 reads whole words as metatile numbers and writes no terrain.
    return patch_map_under_point(0x02, layer_bit & 1u, x, y, stream);
}
