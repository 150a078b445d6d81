// Map streaming. A column streamer draws the metatile column that comes into
// view as a layer crosses a 32-pixel block, in the block's 8-pixel steps: layer
// A's tiles in step 0 and its attributes in step 2, layer B's tiles in step 1.
// A row streamer draws the tile row that comes into view as a layer crosses an
// 8-pixel row: its tiles in one frame and layer A's attributes in the next.
//
// Maps are stored in strips eight metatiles wide; a chunked map is assembled
// column by column into a buffer of two strips before it is drawn.
#include "dustmoor/stages/map_streaming.h"
#include "dustmoor/memory/layer_scroll.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/text_printing.h"
#include "dustmoor/stages/metatiles.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t row_skip_1060be = 0x1060BE;

// Apart from layer_b and tile_layer, the fields are work RAM addresses, not values. The set-up and
// destination routines store there what the drawers read in later frames, with separate sets for
// columns and rows so that neither streamer disturbs the other.
struct stream_variables {
    bool layer_b;
    uint32_t tile_layer;
    uint32_t column_destination, column_terrain, column_source, column_first_row, column_rows, column_in_map,
        column_blank_rows;
    uint32_t row_destination, row_terrain, row_source, row_tile_row, row_left, row_in_map;
    uint32_t map_end, metatile_base;
};

// Joins the layer's scroll variables (x, y, height) to its streamer variables, so one routine can
// serve either layer.
struct stream_layer : layer_scroll_record, stream_variables {};

// The streamers' own variables, a layer's at its own address (layer B has no terrain).
constexpr stream_layer layer_a = {layer_scroll_a, {
    .layer_b = false,
    .tile_layer = 0x601000,
    .column_destination = 0x106056,
    .column_terrain = column_terrain_destination_a,
    .column_source = 0x10606E,
    .column_first_row = 0x10607E,
    .column_rows = 0x1060B6,
    .column_in_map = 0x1060BA,
    .column_blank_rows = 0x1060F6,
    .row_destination = 0x10605E,
    .row_terrain = row_terrain_destination_a,
    .row_source = 0x106076,
    .row_tile_row = 0x106080,
    .row_left = 0x1060B8,
    .row_in_map = 0x1060BC,
    .map_end = map_end_a,
    .metatile_base = metatile_base_a,
}};
// The zero terrain addresses are never used: the destination routines store a terrain address only
// for layer A, and run_stream_routine starts the attribute drawers only with layer_a.
constexpr stream_layer layer_b = {layer_scroll_b, {
    .layer_b = true,
    .tile_layer = 0x602000,
    .column_destination = 0x10605A,
    .column_terrain = 0,
    .column_source = 0x106072,
    .column_first_row = 0x10607F,
    .column_rows = 0x1060B7,
    .column_in_map = 0x1060BB,
    .column_blank_rows = 0x1060F7,
    .row_destination = 0x106062,
    .row_terrain = 0,
    .row_source = 0x10607A,
    .row_tile_row = 0x106081,
    .row_left = 0x1060B9,
    .row_in_map = 0x1060BD,
    .map_end = map_end_b,
    .metatile_base = metatile_base_b,
}};

// Flag bit 1 marks a map of word entries, which carry an attribute set above the metatile number.
uint32_t entry_size(uint8_t flags) { return (flags & 0x02) ? 2 : 1; }

uint16_t read_entry(uint32_t address, uint8_t flags)
{
    return (flags & 0x02) ? m68k_read_word(address) : program_byte(address);
}

// The map address of metatile column c at the given entry offset.
uint32_t map_source(const stream_layer& layer, uint32_t descriptor, uint8_t flags, uint32_t c, uint32_t row_offset)
{
    // The descriptor holds the address of the map pointer, not the pointer itself, so the map can
    // change while the descriptor stays fixed.
    uint32_t start = m68k_read_long(m68k_read_long(descriptor + 36));
    // The height in 256-pixel units; each unit of a strip holds 8 x 8 entries.
    uint32_t hb = read_work_word(layer.height) >> 8;
    // With hb 2 and c 10 the column is number 2 of strip 1, so the entry is 128 + 2 + row_offset,
    // doubled for word entries.
    return start + entry_size(flags) * (64 * hb * (c >> 3) + (c & 7) + row_offset);
}

// The metatile column of a map x: on chunked maps within the buffer's two strips.
uint32_t metatile_column(uint16_t map_x, uint8_t flags)
{
    return (flags & 0x04) ? (map_x & 0x1FFu) >> 5 : uint32_t(map_x >> 5);
}

// A metatile takes 32 bytes, 8 for each tile row. The masked number is at most 511, so the offset
// is at most 16376 and the 16-bit cast loses nothing.
uint32_t tile_data(const stream_layer& layer, uint16_t entry, uint32_t tile_row, uint8_t flags)
{
    if (flags & 0x02)
        entry &= 0x1FF;
    return read_work_long(layer.metatile_base) + uint16_t(32 * entry + 8 * tile_row);
}

// Eight bytes are four two-byte cells: one tile row of one metatile.
void write_cells(uint32_t destination, uint32_t tiles)
{
    for (uint32_t k = 0; k < 8; ++k)
        bus_write_byte(destination + k, program_byte(tiles + k));
}

void write_blank_cells(uint32_t destination, uint8_t attribute, uint8_t code)
{
    for (uint32_t k = 0; k < 8; k += 2) {
        bus_write_byte(destination + k, attribute);
        bus_write_byte(destination + k + 1, code);
    }
}

// The top seven bits pick a set of 16 bytes, four for each tile row. Entry 0x0605 is metatile 5
// with set 3; tile row 2, cell 1 reads element 48 + 8 + 1 = 57.
uint8_t set_attribute(uint16_t entry, uint32_t tile_row, uint32_t k)
{
    return uint8_t(program_table_element(metatile_attributes_05e1da, 16u * (entry >> 9) + 4 * tile_row + k));
}

// The descriptor is program data, so it holds only the address of its phase byte in work RAM.
void set_phase(uint32_t descriptor, uint8_t phase) { write_work_byte(m68k_read_long(descriptor + 12), phase); }
uint8_t phase_of(uint32_t descriptor) { return program_byte(m68k_read_long(descriptor + 12)); }

// Assembles column c & 7 of the strip under the layer's position into the map
// buffer from the chunk list. A list that ends (a negative byte) starts the
// map over from strip 0 once; a second end leaves the rest of the column blank.
void preload_chunks(uint32_t descriptor, uint8_t flags)
{
    uint32_t chunks = program_byte(m68k_read_long(descriptor + 40));
    uint32_t list = m68k_read_long(m68k_read_long(descriptor + 44));
    uint32_t buffer = m68k_read_long(descriptor + 48);
    uint32_t data = m68k_read_long(m68k_read_long(descriptor + 52));
    // This is the address of the position word, kept because a restart writes to it.
    uint32_t position = m68k_read_long(descriptor + 4);
    uint32_t size = entry_size(flags);
    bool restarted = false;
    for (;;) {
        // Worked out again on each pass, since a restart has just zeroed the position.
        uint32_t c = read_work_word(position) >> 5;
        uint32_t strip = c >> 3;
        uint32_t column = c & 7;
        // Odd and even strips take turns in the buffer's two halves, matching the 512-pixel wrap
        // in metatile_column.
        uint32_t out = chunks * 64 * (strip & 1);
        bool ended = false;
        for (uint32_t i = 0; i < chunks; ++i) {
            // The list has one byte per chunk and `chunks` bytes per strip: with 2 chunks, strip 3
            // uses bytes 6 and 7.
            int8_t chunk = int8_t(program_byte(list + chunks * strip + i));
            if (chunk < 0) {
                ended = true;
                break;
            }
            // A zero byte is passed over without moving `out`, so the next chunk is stored where
            // this one would have gone.
            if (chunk == 0)
                continue;
            for (uint32_t j = 0; j < 8; ++j) {
                // Chunks are numbered from 1 and hold 8 x 8 entries: chunk 3, row 2, column 5 is
                // entry 128 + 16 + 5 = 149.
                uint32_t from = data + size * (64u * uint32_t(chunk - 1) + 8 * j + column);
                uint32_t to = buffer + size * (out + 8 * j + column);
                if (size == 2)
                    write_work_word(to, m68k_read_word(from));
                else
                    write_work_byte(to, program_byte(from));
            }
            out += 64;
        }
        if (!ended)
            return;
        if (!restarted) {
            restarted = true;
            // The position itself goes back to 0, so the next pass reads strip 0, column 0. The
            // flag above allows this once, or a list that starts with a negative byte would loop
            // forever.
            write_work_word(position, 0);
            continue;
        }
        // The list ends again: blank entries for what is left of the column.
        uint32_t last = chunks * 64 * ((strip & 1) + 1);
        // `out` still stands where the list ended, so chunks already copied are kept and only the
        // rest of this half's column is cleared.
        for (; out < last; out += 64)
            for (uint32_t j = 0; j < 8; ++j) {
                uint32_t to = buffer + size * (out + 8 * j + column);
                if (size == 2)
                    write_work_word(to, 0);
                else
                    write_work_byte(to, 0);
            }
        return;
    }
}

// Flag bit 4 selects the column 384 pixels, or 12 metatiles, back from x. The result wraps when x
// is below 384; set_up_column then marks the column as outside the map.
uint16_t column_x(const stream_layer& layer, uint8_t flags)
{
    uint16_t x = read_work_word(layer.x);
    return (flags & 0x10) ? uint16_t(x - 384) : x;
}

// 0x04EA60, 0x04EAA2
void set_up_column(const stream_layer& layer, uint32_t descriptor, uint8_t flags)
{
    set_phase(descriptor, 0);
    // Done before the position is read below, because it can reset the position to 0.
    if (flags & 0x04)
        preload_chunks(descriptor, flags);
    uint16_t xa = read_work_word(layer.x);
    uint16_t ya = read_work_word(layer.y);
    uint16_t h = read_work_word(layer.height);
    uint16_t m = uint16_t(ya + 17);
    int count = read_work_byte(stage_number) == 7 ? 30 : 31;
    uint32_t row_offset = 0;
    uint8_t in_map;
    uint8_t blank_rows = 0;
    uint8_t first_row;
    // The column starts above the map's top. With h 512 and ya 511, m is 528, so (16 >> 3) + 1 = 3
    // blank rows come first and 28 of 31 map rows remain.
    if (h < m) {
        blank_rows = uint8_t(((m - h) >> 3) + 1);
        in_map = 3;
        first_row = 0;
        count -= blank_rows;
    } else {
        in_map = 1;
        // Whole metatile rows down from the top, times 8 entries: h 512 and ya 300 leave 195
        // pixels, 195 >> 2 is 48, which is 6 rows of 8.
        row_offset = (uint32_t(h - m) >> 2) & 0x3FF8;
        // The count can go below zero: ya 0 takes off 62 and leaves -31. It is stored as a byte
        // and walk_column reads it back signed, so no map rows are drawn.
        if (ya < 248)
            count -= (248 - ya) >> 2;
        // y grows upwards while tile rows count downwards, hence the subtraction from 3: ya 16
        // starts at tile row 3, ya 40 at tile row 0.
        first_row = uint8_t(3 - ((uint16_t(ya - 16) >> 3) & 3));
    }
    // The column would lie left of the map's edge; with bit 0 clear walk_column draws it blank and
    // ignores the source.
    if ((flags & 0x10) && xa < 384)
        in_map &= uint8_t(~1);
    uint32_t c = metatile_column(column_x(layer, flags), flags);
    write_work_long(layer.column_source, map_source(layer, descriptor, flags, c, row_offset));
    write_work_byte(layer.column_first_row, first_row);
    write_work_byte(layer.column_rows, uint8_t(count));
    write_work_byte(layer.column_in_map, in_map);
    write_work_byte(layer.column_blank_rows, blank_rows);
}

// 0x04EC98, 0x04ECD0
void set_column_destination(const stream_layer& layer, uint8_t flags)
{
    uint16_t ya = read_work_word(layer.y);
    // The mask rounds down to a metatile's first cell and wraps at 64 cells: x 100 gives 196 >> 3
    // = 24, x 416 wraps to 0.
    uint32_t column = (uint16_t(column_x(layer, flags) + 96) >> 3) & 0x3C;
    // Tile RAM rows run downwards and wrap after 32, so a larger y gives a smaller row: ya 16
    // gives row 29.
    uint32_t row = 31 - ((ya >> 3) & 31);
    uint32_t index = 64 * row + column;
    write_work_long(layer.column_destination, layer.tile_layer + 2 * index);
    // Only word entries carry an attribute set, and only layer A keeps terrain.
    if (!layer.layer_b && (flags & 0x02))
        write_work_long(layer.column_terrain, terrain_attributes + index);
}

// The walk of a column shared by the tile and attribute drawers: `cell` is
// called for each tile row with the entry (or none for a blank row).
template <typename row_writer>
void walk_column(const stream_layer& layer, uint8_t flags, row_writer write_row)
{
    if (!(read_work_byte(layer.column_in_map) & 1)) {
        for (int r = 0; r < 30; ++r)
            write_row(false, 0, 0);
        return;
    }
    for (uint32_t r = 0; r < read_work_byte(layer.column_blank_rows); ++r)
        write_row(false, 0, 0);
    uint32_t source = read_work_long(layer.column_source);
    uint32_t map_end = read_work_long(layer.map_end);
    uint32_t tile_row = read_work_byte(layer.column_first_row);
    // Signed, so that a count set_up_column took below zero ends the walk at once.
    int rows = int8_t(read_work_byte(layer.column_rows));
    while (rows > 0) {
        // Past the map's end the rows are still reported, as blanks, so the caller's destination
        // keeps moving.
        bool inside = source <= map_end;
        uint16_t entry = inside ? read_entry(source, flags) : 0;
        // Only the first metatile may start part way down: from tile row 2 with 28 rows, the walk
        // takes 2 rows, six whole metatiles, then 2 rows.
        for (; tile_row < 4 && rows > 0; ++tile_row, --rows)
            write_row(inside, entry, tile_row);
        tile_row = 0;
        // Entries of a strip are stored row by row, so the one below is 8 entries on.
        source += 8 * entry_size(flags);
    }
}

// 0x04EDF4, 0x04EE32
void draw_column_tiles(const stream_layer& layer, uint8_t flags)
{
    // Bit 3 of the layer's mode leaves out the column's tiles; the attribute drawer does not test
    // it.
    if (flags & 0x08)
        return;
    uint32_t destination = read_work_long(layer.column_destination);
    uint32_t end = layer.tile_layer + 0x1000;
    walk_column(layer, flags, [&](bool inside, uint16_t entry, uint32_t tile_row) {
        if (inside)
            write_cells(destination, tile_data(layer, entry, tile_row, flags));
        else
            write_blank_cells(destination, 0, 0x10);
        // One row is 64 two-byte cells, and 32 rows make the 0x1000 bytes taken off at the wrap.
        destination += 128;
        if (destination >= end)
            destination -= 0x1000;
    });
}

// quirk: the attribute drawers write through the bus: with byte entries the
// board never sets the terrain destination, so after a stage start it is 0 and
// the writes land in program space, where they change nothing.
// 0x04F078
void draw_column_attributes(const stream_layer& layer, uint8_t flags)
{
    uint32_t destination = read_work_long(layer.column_terrain);
    walk_column(layer, flags, [&](bool inside, uint16_t entry, uint32_t tile_row) {
        for (uint32_t k = 0; k < 4; ++k)
            bus_write_byte(destination + k, inside ? set_attribute(entry, tile_row, k) : 0);
        // Terrain has one byte per cell, so both the row step and the wrap are half those of the
        // tiles.
        destination += 64;
        if (destination >= terrain_attributes_end)
            destination -= 0x800;
    });
}

// 0x04EB8E, 0x04EBCA
void set_up_row(const stream_layer& layer, uint32_t descriptor, uint8_t flags)
{
    set_phase(descriptor, 0);
    uint16_t xa = read_work_word(layer.x);
    uint16_t ya = read_work_word(layer.y);
    uint16_t h = read_work_word(layer.height);
    uint16_t g;
    uint32_t tile_row;
    bool blank = false;
    // Flag bit 5 selects the row 240 pixels lower on the map; otherwise the row is the one at the
    // top.
    if (flags & 0x20) {
        g = uint16_t(ya - 223);
        tile_row = 3 - ((ya >> 3) & 3);
        // Below ya 223 the subtraction for g wraps to a large number; the row is then under the
        // map and drawn blank.
        blank = uint16_t(ya + 17) < 240;
    } else {
        g = uint16_t(ya + 17);
        tile_row = 3 - ((uint16_t(ya + 16) >> 3) & 3);
    }
    uint8_t in_map = (h >= g && !blank) ? 1 : 0;
    // Computed only when h is at least g, so the difference cannot wrap.
    uint32_t row_offset = in_map ? (uint32_t(h - g) >> 2) & 0x3FF8 : 0;
    uint16_t map_x = (flags & 0x10) ? uint16_t(xa - 32) : xa;
    // The row starts 352 pixels back from x, or 384 with bit 4. When x is smaller than that, one
    // metatile is added first.
    if (xa < ((flags & 0x10) ? 384 : 352))
        map_x = uint16_t(map_x + 32);
    map_x = uint16_t(map_x - 352);
    uint32_t c = metatile_column(map_x, flags);
    write_work_byte(layer.row_in_map, in_map);
    write_work_long(layer.row_source, map_source(layer, descriptor, flags, c, row_offset));
    // The number of entries up to the strip's end: c 13 is column 5 of its strip, which leaves 3.
    write_work_byte(layer.row_left, uint8_t(8 - (c & 7)));
    // Bit 7 holds the strip's parity, which tells walk_row which half of a chunk buffer it starts
    // in; the low bits hold the tile row.
    write_work_byte(layer.row_tile_row, uint8_t(tile_row | (((c >> 3) & 1) << 7)));
}

// 0x04ED2C, 0x04ED6A
void set_row_destination(const stream_layer& layer, uint8_t flags)
{
    uint16_t xa = read_work_word(layer.x);
    uint16_t ya = read_work_word(layer.y);
    uint16_t l = (flags & 0x10) ? 384 : 352;
    uint16_t t = uint16_t(xa + 96 - l);
    if (uint16_t(xa + 96) < l)
        t = uint16_t(t + 32);
    uint32_t column = (t >> 3) & 0x3C;
    // Without bit 5 this agrees with set_column_destination: ya 16 gives -17, masked to 232, row
    // 29. With bit 5 it is 223, masked to 216, row 27, which is 30 rows further down after the
    // wrap.
    uint32_t row = (uint32_t((((flags & 0x20) ? 240 : 0) - (ya & 0xFF) - 1) & 0xF8)) / 8;
    uint32_t index = 64 * row + column;
    write_work_long(layer.row_destination, layer.tile_layer + 2 * index);
    if (!layer.layer_b && (flags & 0x02))
        write_work_long(layer.row_terrain, terrain_attributes + index);
}

// The walk of a row: 16 metatiles across, the source skipping to the next
// strip after a strip's last entry.
template <typename cell_writer>
void walk_row(const stream_layer& layer, uint8_t flags, cell_writer write_metatile)
{
    uint32_t size = entry_size(flags);
    uint32_t source = read_work_long(layer.row_source);
    uint32_t map_end = read_work_long(layer.map_end);
    uint32_t left = read_work_byte(layer.row_left);
    uint8_t tile_row_byte = read_work_byte(layer.row_tile_row);
    uint32_t tile_row = tile_row_byte & 0x7F;
    bool parity = tile_row_byte & 0x80;
    bool in_map = read_work_byte(layer.row_in_map) & 1;
    uint32_t hb = read_work_word(layer.height) >> 8;
    // 16 metatiles are 64 cells, the layer's full width.
    for (uint32_t n = 0; n < 16; ++n) {
        bool inside = in_map && source <= map_end;
        write_metatile(inside, inside ? read_entry(source, flags) : uint16_t(0), tile_row);
        source += size;
        if (--left == 0) {
            left = 8;
            // The source is now 8 entries past its row's start in this strip. The same row of the
            // next strip is 64 * hb - 8 entries on. From the second half of a chunk buffer it goes
            // back 64 * hb + 8 instead, to the first half: with hb 2 and words, 240 bytes forward
            // or 272 back.
            if ((flags & 0x04) && parity) {
                write_work_word(row_skip_1060be, uint16_t(size * (64 * hb + 8)));
                source -= size * (64 * hb + 8);
            } else {
                write_work_word(row_skip_1060be, uint16_t(size * (64 * hb - 8)));
                source += size * (64 * hb - 8);
            }
            parity = !parity;
        }
    }
}

// 0x04EF2C, 0x04EF66
void draw_row_tiles(const stream_layer& layer, uint8_t flags)
{
    uint32_t destination = read_work_long(layer.row_destination);
    // Layer B's cells start at 0x602000, so this picks out layer B on stage 5, which has its own
    // blank cell.
    bool stage5_b = read_work_byte(stage_number) == 5 && destination > 0x601FFF;
    walk_row(layer, flags, [&](bool inside, uint16_t entry, uint32_t tile_row) {
        if (inside)
            write_cells(destination, tile_data(layer, entry, tile_row, flags));
        else if (stage5_b)
            write_blank_cells(destination, 5, 0x61);
        else
            write_blank_cells(destination, 0, 0x10);
        // Only the low seven bits advance, so the row wraps onto itself: 0x601078 is followed by
        // 0x601000.
        destination = (destination & ~0x7Fu) | ((destination + 8) & 0x7F);
    });
}

// 0x04F124
void draw_row_attributes(const stream_layer& layer, uint8_t flags)
{
    uint32_t destination = read_work_long(layer.row_terrain);
    walk_row(layer, flags, [&](bool inside, uint16_t entry, uint32_t tile_row) {
        for (uint32_t k = 0; k < 4; ++k)
            bus_write_byte(destination + k, inside ? set_attribute(entry, tile_row, k) : 0);
        destination = (destination & ~0x3Fu) | ((destination + 4) & 0x3F);
    });
}

// Runs the streamer routine that a descriptor field names.
void run_stream_routine(uint32_t routine, uint32_t descriptor, uint8_t flags)
{
    // Descriptors hold routine addresses of the program, which stand here as plain identifiers; an
    // address not listed does nothing.
    switch (routine) {
    case column_set_up_a: set_up_column(layer_a, descriptor, flags); break;
    case column_set_up_b: set_up_column(layer_b, descriptor, flags); break;
    case column_destination_a: set_column_destination(layer_a, flags); break;
    case column_destination_b: set_column_destination(layer_b, flags); break;
    case column_tiles_a: draw_column_tiles(layer_a, flags); break;
    case column_tiles_b: draw_column_tiles(layer_b, flags); break;
    case column_attributes_a: draw_column_attributes(layer_a, flags); break;
    case row_set_up_a: set_up_row(layer_a, descriptor, flags); break;
    case row_set_up_b: set_up_row(layer_b, descriptor, flags); break;
    case row_destination_a: set_row_destination(layer_a, flags); break;
    case row_destination_b: set_row_destination(layer_b, flags); break;
    case row_tiles_a: draw_row_tiles(layer_a, flags); break;
    case row_tiles_b: draw_row_tiles(layer_b, flags); break;
    case row_attributes_a: draw_row_attributes(layer_a, flags); break;
    default: break;
    }
}

// Offsets 16 and 20 hold the set-up and destination routines, 24 the tile drawer and 28 the
// attribute drawer.
void run_field(uint32_t descriptor, uint32_t offset, uint8_t flags)
{
    run_stream_routine(m68k_read_long(descriptor + offset), descriptor, flags);
}

uint16_t position_word(uint32_t descriptor, uint32_t offset)
{
    return read_work_word(m68k_read_long(descriptor + offset));
}

} // namespace

uint8_t streamer_flags_a()
{
    return uint8_t((read_work_byte(layer_mode_106008) & 0x0F) | ((read_work_byte(scroll_direction_106009) & 0x03) << 4));
}

uint8_t streamer_flags_b()
{
    return uint8_t((read_work_byte(layer_mode_106008) >> 4) | (((read_work_byte(scroll_direction_106009) >> 2) & 0x03) << 4) | 0x80);
}

// The set-up goes first because on a chunked map it can reset the position. It also sets the phase
// to 0, so drawing starts over.
void resync_streamer(uint32_t descriptor, uint8_t flags)
{
    run_field(descriptor, 16, flags);
    run_field(descriptor, 20, flags);
}

void stream_columns(uint32_t descriptor, uint8_t flags)
{
    uint16_t p4 = position_word(descriptor, 4);
    uint16_t p8 = position_word(descriptor, 8);
    // The two position words lie in different 32-pixel blocks. This call only prepares the new
    // column; drawing starts with a later one.
    if (p4 != p8 && (p4 >> 5) != (p8 >> 5)) {
        resync_streamer(descriptor, flags);
        return;
    }
    // Inverting the position for direction bit 4 makes the steps count from the other side: pixel
    // 24 of a block is then step 0, not 3.
    uint16_t s = uint16_t((((flags & 0x10) ? uint16_t(~p4) : p4) >> 3) & 3);
    uint8_t phase = phase_of(descriptor);
    // Each phase waits for its own step. After phase 3 the value is 4, which no step equals, so
    // the streamer rests until the next re-sync; this also keeps the table index below 4.
    if (phase != s)
        return;
    bool layer_b_flags = flags & 0x80;
    switch (m68k_read_long(column_phases_04f2fe + 4u * phase)) {
    case column_phase_0:
        if (!layer_b_flags)
            run_field(descriptor, 24, flags);
        break;
    case column_phase_1:
        if (layer_b_flags)
            run_field(descriptor, 24, flags);
        break;
    case column_phase_2:
        // Layer B has no attributes to draw, so it stays at phase 2 until a re-sync.
        if (layer_b_flags) {
            set_phase(descriptor, 2);
            return;
        }
        run_field(descriptor, 28, flags);
        break;
    case column_phase_3: break;
    default: return;
    }
    set_phase(descriptor, uint8_t(phase + 1));
}

void stream_rows(uint32_t descriptor, uint8_t flags)
{
    uint8_t phase = phase_of(descriptor);
    // Phase 1 skips the checks, so a row whose tiles were just drawn gets its attributes before a
    // re-sync can replace the stored source and destination.
    if (phase != 1) {
        // A zero long at the address in the descriptor's first field turns the row streamer off
        // and marks it as finished.
        if (m68k_read_long(m68k_read_long(descriptor)) == 0) {
            set_phase(descriptor, 2);
            return;
        }
        uint16_t p4 = position_word(descriptor, 4);
        uint16_t p8 = position_word(descriptor, 8);
        // Rows are re-synced every 8 pixels, not 32, because a row streamer draws a single tile
        // row at a time.
        if (p4 != p8 && (p4 >> 3) != (p8 >> 3)) {
            resync_streamer(descriptor, flags);
            return;
        }
    }
    if (phase > 2)
        return;
    switch (m68k_read_long(row_phases_04f51c + 4u * phase)) {
    case row_phase_0:
        run_field(descriptor, 24, flags);
        set_phase(descriptor, 1);
        break;
    case row_phase_1:
        // Layer B passes through this phase without drawing, so both layers finish at phase 2.
        if (!(flags & 0x80))
            run_field(descriptor, 28, flags);
        set_phase(descriptor, 2);
        break;
    default: break;
    }
}

void stream_layer_a()
{
    uint8_t flags = streamer_flags_a();
    stream_columns(column_streamer_a, flags);
    stream_rows(row_streamer_a, flags);
}

void stream_layer_b()
{
    uint8_t flags = streamer_flags_b();
    stream_columns(column_streamer_b, flags);
    stream_rows(row_streamer_b, flags);
}
