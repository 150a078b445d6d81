// Metatiles. A metatile's 32 bytes are four tile rows of four cells; a map
// names one metatile per 32 x 32-pixel square and, in map words, an
// attribute set of 16 terrain bytes for its cells.
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

// The background-screen job sets no wrap limit: the layers' own ends lie
// past everything its forms draw, so they never wrap vertically.
constexpr uint32_t fixed_layer_end = 0x601000;
constexpr uint32_t layer_a_end = 0x602000;
constexpr uint32_t layer_b_end = 0x603000;

// Moves an address four cells (or terrain bytes) right within its row.
uint32_t step_within_row(uint32_t address, uint32_t step, uint32_t row_mask)
{
    // Bits above the mask stay fixed, so stepping past the last cell returns to the start of the
    // same row.
    return (address & ~row_mask) | ((address + step) & row_mask);
}

// Mode bit 1 says whether layer A's maps use words or bytes, the same bit the streamers test for
// entry size.
uint8_t layer_a_form()
{
    return (read_work_byte(layer_mode_106008) & 0x02) ? metatile_plain_words : metatile_bytes;
}

} // namespace

// The stream pointer is advanced past the entries read, so a caller can continue after them. Zero
// columns or rows draw nothing here; callers that mean 256 must convert the count first.
void draw_metatiles(uint32_t layer_end, uint32_t columns, uint32_t rows, uint8_t flags, uint32_t destination,
                    uint32_t metatile_base, uint32_t terrain_destination, uint32_t* stream)
{
    uint32_t form = flags & 0x03;
    for (uint32_t row = 0; row < rows; ++row) {
        uint32_t row_start = destination;
        uint32_t terrain_row_start = terrain_destination;
        for (uint32_t column = 0; column < columns; ++column) {
            uint32_t number = 0;
            uint32_t set = 0;
            if (form == 0) {
                number = program_byte(*stream);
                *stream += 1;
            } else {
                uint16_t word = m68k_read_word(*stream);
                *stream += 2;
                // Odd forms split the word into a 9-bit number and a set; form 2 uses the whole
                // word as the number, and its set is never written.
                number = (form & 1) ? word & 0x1FFu : word;
                set = word >> 9;
            }
            // The offset is a signed 16-bit value: number 1023 lies 32736 bytes after the base,
            // but 1024 lies 32768 bytes before it.
            uint32_t tiles = metatile_base + uint32_t(int32_t(int16_t(uint16_t(32 * number))));
            for (uint32_t tile_row = 0; tile_row < 4; ++tile_row) {
                // Without tiles the entries are still read and both addresses still step, so
                // terrain lands in the same places.
                if (!(flags & metatile_no_tiles))
                    for (uint32_t k = 0; k < 8; ++k)
                        bus_write_byte(destination + 128 * tile_row + k, program_byte(tiles + 8 * tile_row + k));
                if (flags & 0x01)
                    for (uint32_t k = 0; k < 4; ++k)
                        write_work_byte(terrain_destination + 64 * tile_row + k,
                                        uint8_t(program_table_element(metatile_attributes_05e1da,
                                                                      16 * set + 4 * tile_row + k)));
            }
            destination = step_within_row(destination, 8, 0x7F);
            terrain_destination = step_within_row(terrain_destination, 4, 0x3F);
        }
        // Taken from the saved start, since the stepped address may have wrapped within its row.
        // 512 bytes are four tile rows, and the wrap goes back 32.
        destination = row_start + 512;
        if (destination >= layer_end)
            destination -= 0x1000;
        terrain_destination = terrain_row_start + 256;
        if (terrain_destination >= terrain_attributes_end)
            terrain_destination -= 0x800;
    }
}

void draw_metatile_window_600118(uint32_t stream)
{
    // The start is cell 12 of row 2; ten metatiles reach cell 51, so no row wraps.
    draw_metatiles(fixed_layer_end, 10, 8, metatile_bytes, 0x600118, *cell(cell_metatile_base), terrain_attributes,
                   &stream);
}

void draw_metatile_window_601118(uint32_t stream)
{
    draw_metatiles(layer_a_end, 10, 8, layer_a_form(), 0x601118, read_work_long(metatile_base_a), terrain_attributes,
                   &stream);
}

void draw_metatile_window_602118(uint32_t stream)
{
    draw_metatiles(layer_b_end, 10, 8, metatile_bytes, 0x602118, read_work_long(metatile_base_b), terrain_attributes,
                   &stream);
}

void draw_metatiles_601000(uint32_t stream)
{
    // 16 by 8 metatiles are 64 by 32 cells, the whole layer.
    draw_metatiles(layer_a_end, 16, 8, layer_a_form(), 0x601000, read_work_long(metatile_base_a), terrain_attributes,
                   &stream);
}

void draw_metatiles_602000(uint32_t stream)
{
    draw_metatiles(layer_b_end, 16, 8, metatile_bytes, 0x602000, read_work_long(metatile_base_b), terrain_attributes,
                   &stream);
}

void draw_metatile_block(uint32_t descriptor)
{
    // The entries follow a 20-byte header: destination, wrap limit, terrain destination and
    // metatile base as longs, a flags word, then column and row counts as bytes.
    uint32_t stream = descriptor + 20;
    draw_metatiles(m68k_read_long(descriptor + 4), program_byte(descriptor + 18), program_byte(descriptor + 19),
                   uint8_t(m68k_read_word(descriptor + 16)), m68k_read_long(descriptor), m68k_read_long(descriptor + 12),
                   m68k_read_long(descriptor + 8), &stream);
}

void draw_metatile_picture(uint32_t record)
{
    // This header is 14 bytes, with no flags or terrain destination: three longs, then the two
    // counts.
    uint32_t stream = record + 14;
    draw_metatiles(m68k_read_long(record + 4), program_byte(record + 12), program_byte(record + 13), metatile_bytes,
                   m68k_read_long(record), m68k_read_long(record + 8), terrain_attributes, &stream);
}
