// The terrain probe. Inside the window of layer A the attribute comes from
// terrain_attributes through the calculation device's cell lookup; elsewhere
// (layer B, or a point outside the window) from the stage map itself.
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/memory/layer_scroll.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/stages/metatiles.h"
#include "runtime/src/bus.h"
#include "runtime/src/calculation_device.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Tells what terrain lies under a point and how far the point is from the edge of its 8-pixel
// cell. probe_terrain does the work: it finds an attribute byte, turns it into an attribute word
// through a table, tests that word against the caller's mask and derives the height from the
// position in the cell. The functions after it turn an object record's position into such a point
// and fix the flag or the mask. Work RAM carries the layer's edge bytes from probe_terrain to
// map_attribute, so they must be copied before that call. The stage 6 test stands apart and
// compares positions with fixed limits.
struct probe_variables {
    uint32_t width; // the map's width word
    uint32_t map_data, chunk_table;
    uint32_t edges;              // four edge bytes
    int mode_shift;              // where the layer's mode bits 1-2 lie
};

// Apart from mode_shift the probe variables are work RAM addresses, not values, so a probe reads
// the layer's current state through them.
struct probe_layer : layer_scroll_record, probe_variables {};

constexpr probe_layer probe_layers[2] = {
    {layer_scroll_a,
     {.width = map_width_a, .map_data = map_data_a, .chunk_table = chunk_table_a, .edges = map_edges_a, .mode_shift = 0}},
    {layer_scroll_b,
     {.width = map_width_b, .map_data = map_data_b, .chunk_table = chunk_table_b, .edges = map_edges_b, .mode_shift = 4}},
};

constexpr uint32_t probe_window_y_105806 = 0x105806; // the point's y - 16, as the window test takes it

// The integer part of a position; 0xFF00 is added first when its shadow is negative.
uint16_t integer_part(uint32_t position, uint32_t shadow)
{
    uint32_t value = read_work_long(position);
    // The addition carries into the integer part only when the fraction is at least 0x0100:
    // 0x00640100 gives 101, while 0x00640080 stays at 100.
    if (int16_t(read_work_word(shadow)) < 0)
        value += 0xFF00;
    return uint16_t(value >> 16);
}

uint16_t attribute_word(uint8_t attribute)
{
    return uint16_t(program_table_element(attribute_words_05e9da, attribute));
}

// Returns the attribute byte at a map point and records in flags how it was found: 0x40 for a map
// cell, 0x20 for a point off the map. The vertical limits are tested first, so a point beyond a
// corner gets the vertical edge's byte.
uint8_t map_attribute(const probe_layer& layer, uint8_t mode, int16_t xm, int16_t ym, uint8_t* flags)
{
    uint16_t h = read_work_word(layer.height);
    int16_t top = int16_t(uint16_t(h - 33));
    if (ym < 0) {
        *flags |= 0x20;
        return read_work_byte(probe_edges_106100 + 1);
    }
    if (ym > top) {
        *flags |= 0x20;
        return read_work_byte(probe_edges_106100);
    }
    // Rows count from the top value downward. With h = 512 top is 479, so ym = 479 is row 0 and ym
    // = 0 gives v = 479, row 14.
    uint16_t v = uint16_t(top - ym);
    int16_t width = int16_t(read_work_word(layer.width));
    if (xm < 0) {
        // The side edge bytes are switches, unlike the vertical ones, which are attributes
        // themselves: 0 means nothing is there, and another value extends the map's outermost
        // cells sideways.
        if (read_work_byte(probe_edges_106100 + 3) == 0) {
            *flags |= 0x20;
            return 0;
        }
        xm = 0;
    } else if (xm >= width) {
        if (read_work_byte(probe_edges_106100 + 2) == 0) {
            *flags |= 0x20;
            return 0;
        }
        // The start of the last 8-pixel cell column, so the lookup stays inside the map.
        xm = int16_t(width - 8);
    }
    *flags |= 0x40;
    // An entry covers 32 by 32 pixels, split into 4 by 4 cells of 8. xm = 300 is column 9, cell
    // column 1; v = 100 is row 3, cell row 0.
    uint32_t column = uint16_t(xm) >> 5;
    uint32_t row = v >> 5;
    uint32_t cell_column = (uint16_t(xm) >> 3) & 3;
    uint32_t cell_row = (v >> 3) & 3;
    uint32_t hb = h >> 8;
    uint32_t data = read_work_long(layer.map_data);
    uint32_t entry;
    if (mode & 0x04) {
        // Chunks are 8 by 8 entries, listed column by column with hb chunks in each, and numbered
        // from 1. With hb = 2, column 9 and row 3 read table byte 2; if it holds 5, the chunk is 4
        // and the entry 256 + 24 + 1 = 281.
        uint32_t chunk_byte = *m68k_byte_pointer(read_work_long(layer.chunk_table) + (row >> 3) + hb * (column >> 3));
        uint32_t chunk = uint8_t(chunk_byte - 1);
        entry = 64 * chunk + 8 * (row & 7) + (column & 7);
    } else {
        // Without a chunk table the chunks lie in that same column order in the map data: column 9
        // and row 3 with hb = 2 give 128 + 24 + 1 = 153.
        entry = 64 * hb * (column >> 3) + 8 * row + (column & 7);
    }
    uint16_t word = m68k_read_word(data + 2 * entry);
    // The word's top seven bits choose a block of 16 attributes, one per cell: 0x0A00 with cell
    // row 0 and cell column 1 reads element 81.
    return uint8_t(program_table_element(metatile_attributes_05e1da, 16u * (word >> 9) + 4 * cell_row + cell_column));
}

// Moves bits 6-9 of the word to bits 8-11 and keeps the slope class in bits 0-2: 0x0142 becomes
// 0x0502.
uint16_t surface_of(uint16_t w) { return uint16_t(((w << 2) & 0x0F00) | (w & 7)); }

} // namespace

// Without contact the height is -p and with it 7 - p, where p is the point's place in its cell. At
// p = 5 that is -5 or 2, which takes the point to place 0 or 7. Slopes refine the contact height
// only for a flagged probe inside the window.
terrain_probe_result probe_terrain(int16_t x, int16_t y, uint8_t flags, uint8_t mask)
{
    terrain_probe_result result{};
    result.point_x = x;
    write_work_word(calc_device_command, 0x8ABC);
    bool layer_b = flags & probe_layer_b;
    if (layer_b && read_work_byte(stage_number) == 1) {
        // Layer B of stage 1 is solid everywhere.
        result.contact = true;
        result.zero = true;
        // The height is the point's own y here, not an offset within a cell.
        result.height = y;
        result.flags = flags;
        return result;
    }
    const probe_layer& layer = probe_layers[layer_b ? 1 : 0];
    uint8_t mode = uint8_t((read_work_byte(layer_mode_106008) >> layer.mode_shift) & 0x06);
    // The caller's bit 7 arrives as 0x10, the flagged bit. The shift leaves bits 5-7 clear for the
    // marks of map_attribute and for layer B.
    uint8_t own_flags = uint8_t((flags >> 3) | mode | (layer_b ? 0x80 : 0));
    bool flagged = own_flags & 0x10;
    for (uint32_t k = 0; k < 4; ++k)
        write_work_byte(probe_edges_106100 + k, read_work_byte(layer.edges + k));
    uint16_t xa = integer_part(layer.x, layer.x_shadow);
    uint16_t ya = integer_part(layer.y_sway, layer.y_shadow);
    write_work_word(probe_point_x_106106, uint16_t(x));
    write_work_word(probe_point_y_106108, uint16_t(y));
    write_work_word(probe_layer_y_106160, ya);
    // This word takes xa first and, in the window branch, the y sum afterwards, so the order of
    // the two writes matters.
    write_work_word(calc_point_y, xa);
    write_work_word(calc_device_argument, ya);
    write_work_word(probe_window_y_105806, uint16_t(y - 16));
    write_work_word(calc_point_x, uint16_t(x));

    // The unsigned casts test both ends at once: y runs from 16 to 239 and x from 0 to 351, and y
    // = 10 wraps to 65530 and fails.
    bool window = !layer_b && uint16_t(y - 16) <= 223 && uint16_t(x) <= 351;
    uint8_t attribute;
    if (window) {
        write_work_word(calc_point_y, uint16_t(y + ya - 272));
        uint16_t index = bus_read_word(0x1C0800, 0xFFFF) & 0x7FF;
        result.cell = terrain_attributes + index;
        attribute = read_work_byte(result.cell);
    } else {
        // The sums wrap in 16 bits and are then read as signed, so a point before the map's start
        // reaches map_attribute as a negative number.
        int16_t xm = int16_t(uint16_t(xa + x - 352));
        int16_t ym = int16_t(uint16_t(ya + y - 264));
        attribute = map_attribute(layer, mode, xm, ym, &own_flags);
    }

    uint16_t w = attribute_word(attribute);
    int16_t p = int16_t((ya + y) & 7);
    result.contact = (w & mask) != 0;
    result.surface = surface_of(w);
    result.attribute = uint16_t((w & 0xFF00) | (w & mask & 0xFF));
    result.slope_class = w & 7;
    result.flags = own_flags;
    if (!result.contact) {
        result.height = int16_t(-p);
        result.negative = p != 0;
        result.zero = p == 0;
        return result;
    }
    // The refinement needs result.cell, which is set only in the window branch.
    if (!flagged || !window) {
        result.height = int16_t(7 - p);
        result.zero = !flagged;
        return result;
    }

    // The height refinement: slopes of this cell, else the cell above.
    uint16_t k = w & 7;
    int16_t q = int16_t((read_work_word(layer_a_x) + x) & 7);
    // Class 1 rises with x and class 2 falls. With p = 3 and q = 6, class 1 gives 7 - 3 + 6 - 8 =
    // 2; class 2 turns q into 1 and gives -3.
    if (k == 1 || k == 2) {
        if (k == 2)
            q = int16_t(7 - q);
        result.height = int16_t(7 - p + q - 8);
        result.negative = result.height < 0;
        result.zero = result.height == 0;
        result.attribute = uint16_t((result.surface & 0x0F00) | (k - 1));
        return result;
    }
    // A row is 64 cells, and the table's 0x800 bytes wrap, so the cell above the first row is in
    // the last.
    uint32_t above = result.cell - 64;
    if (above < terrain_attributes)
        above += 0x800;
    uint16_t w3 = attribute_word(read_work_byte(above));
    if ((w3 & mask) == 0) {
        result.height = int16_t(7 - p);
        result.zero = true;
        result.attribute = w3;
        return result;
    }
    uint16_t k3 = w3 & 7;
    // Class 0 wraps to 255 here.
    result.attribute = uint8_t(k3 - 1);
    if (k3 != 1 && k3 != 2) {
        result.height = int16_t(7 - p);
        result.zero = k3 == 3;
        result.negative = k3 == 0;
        return result;
    }
    if (k3 == 2)
        q = int16_t(7 - q);
    // The slope is one cell higher, so the result is 8 more than for a slope in the point's own
    // cell: p = 3 and q = 6 give 10.
    result.height = int16_t(8 + (7 - p) + q - 8);
    result.negative = result.height < 0;
    result.zero = result.height == 0;
    // Bits 10-11 combine both cells; bits 8-9 and the class come from the cell above.
    result.surface = uint16_t((result.surface & 0x0C00) | ((w3 << 2) & 0x0F00) | k3);
    return result;
}

terrain_probe_result probe_terrain_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags,
                                         uint8_t mask)
{
    // Record x is 96 more than the point's x: 200 with an offset of -8 gives 96.
    int16_t x = int16_t(uint16_t(x_offset + read_sprite_word(record + object_field::x) - 96));
    int16_t y = int16_t(uint16_t(y_offset + read_sprite_word(record + object_field::y)));
    return probe_terrain(x, y, flags, mask);
}

terrain_probe_result probe_terrain_flagged(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags,
                                           uint8_t mask)
{
    return probe_terrain_plain(record, x_offset, y_offset, uint8_t(flags | probe_flagged), mask);
}

terrain_probe_result probe_terrain_8(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags)
{
    return probe_terrain_plain(record, x_offset, y_offset, uint8_t(flags | probe_flagged), 8);
}

terrain_probe_result probe_terrain_16(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags)
{
    return probe_terrain_flagged(record, x_offset, y_offset, flags, 16);
}

terrain_probe_result probe_terrain_32(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags)
{
    return probe_terrain_plain(record, x_offset, y_offset, uint8_t(flags | probe_flagged), 32);
}

terrain_probe_result probe_terrain_8_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags)
{
    // The flags pass through as given, so the slope refinement is left to the caller.
    return probe_terrain_plain(record, x_offset, y_offset, flags, 8);
}

terrain_probe_result probe_terrain_16_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags)
{
    return probe_terrain_plain(record, x_offset, y_offset, flags, 16);
}

terrain_probe_result probe_terrain_32_plain(uint32_t record, int16_t x_offset, int16_t y_offset, uint8_t flags)
{
    return probe_terrain_plain(record, x_offset, y_offset, flags, 32);
}

stage6_area_result test_stage6_area(uint32_t record, uint8_t x_offset, int16_t y_offset)
{
    stage6_area_result result{};
    if (read_work_byte(stage_number) != 6)
        return result;
    // Takes off the same 352 as probe_terrain does for map x, so c is a map position.
    int16_t layer_x = int16_t(uint16_t(read_work_word(layer_a_x) - 352));
    int16_t c = int16_t(uint16_t(x_offset + read_sprite_word(record + object_field::x) - 96 + layer_x));
    int16_t d = int16_t(uint16_t(y_offset + read_sprite_word(record + object_field::y)));
    result.c = c;
    result.layer_x = layer_x;
    if (c >= 9408)
        return result;
    if (c < 8192)
        result.result = 256;
    if (d < 88) {
        // The limit grows as d falls, and negative d falls in the last range. At d = 50 the limit
        // is 9264, so c = 9260 is inside with result 4, and c = 8000 gives 256 | 4 = 260.
        result.limit = d >= 64 ? 9248 : d >= 48 ? 9264 : 9296;
        if (c < int16_t(result.limit)) {
            result.result |= 4;
            result.inside = true;
        }
    }
    return result;
}
