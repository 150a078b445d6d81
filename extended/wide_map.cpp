/*
 * Reads a tilemap layer's scroll and map addresses from work RAM into a map_view, predicts the
 * tile cells from it, and writes the columns outside the board's own view into tile RAM. A cell is
 * found in two steps: a block code from the second map or the first, then two bytes from the cell
 * table. Per-layer records of the last fill and of the column held in each tile RAM column let
 * unchanged columns be skipped. Filling is meant to run once a frame, because the scroll step and
 * the refresh countdown are both measured from call to call.
 */
#include "extended/wide_map.h"

#include <algorithm>
#include <initializer_list>

#include "assets/assets_loader.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/wide_picture.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

// Division and remainder rounded towards minus infinity: map positions are
// negative at a stage's start.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The result stays in 0 to b - 1 for negative a too: floor_mod(-1, 4) is -1 - 4 * -1 = 3.
int floor_mod(int a, int b) { return a - b * floor_div(a, b); }

// A byte of the map data: program addresses through the assets, work RAM
// as it stands; anything else, and a byte the assets lack, is none.
bool data_byte(uint32_t address, uint8_t* value)
{
    if (address >= work_ram_start && address - work_ram_start < work_ram_size) {
        *value = read_work_byte(address);
        return true;
    }
    // This limit comes after the work RAM test, so a work RAM address above it can still be read.
    if (address >= 0x100000)
        return false;
    const uint8_t* byte = find_program_byte(address);
    if (!byte)
        return false;
    *value = *byte;
    return true;
}

// A map entry: a 16-bit word's low 9 bits or a byte; no_block when unreadable.
int map_entry(const map_view& view, uint32_t address)
{
    uint8_t high, low;
    if (!(view.flags & map_16bit_entries))
        return data_byte(address, &low) ? low : no_block;
    if (!data_byte(address, &high) || !data_byte(address + 1, &low))
        return no_block;
    // The high byte comes first and the upper 7 bits are dropped: bytes 0x83 and 0x05 give 0x105.
    return (high << 8 | low) & 0x1FF;
}

uint32_t entry_size(const map_view& view) { return view.flags & map_16bit_entries ? 2 : 1; }

} // namespace

map_view load_map_view(int layer)
{
    map_view v{};
    v.layer = layer;
    uint8_t mode = read_work_byte(layer_mode_106008);
    // Each layer has one nibble of the mode byte: 0x42 gives layer 0 flags 2 (16-bit entries) and
    // layer 1 flags 4 (wraps).
    v.flags = uint8_t(layer == 0 ? mode & 0x0F : mode >> 4);
    v.map_start = read_work_long(layer == 0 ? map_start_a : map_start_b);
    v.map_end = read_work_long(layer == 0 ? map_end_a : map_end_b);
    v.cell_table = read_work_long(layer == 0 ? metatile_base_a : metatile_base_b);
    v.x = int16_t(read_work_word(layer == 0 ? layer_a_x : layer_b_x));
    v.y = int16_t(read_work_word(layer == 0 ? layer_a_y_sway : layer_b_y_sway));
    v.height = read_work_byte(layer == 0 ? map_height_a : map_height_b);
    v.width = read_work_word(layer == 0 ? map_width_a : map_width_b);
    v.second_index = read_work_long(layer == 0 ? chunk_table_a : chunk_table_b);
    v.second_entries = read_work_long(layer == 0 ? map_data_a : map_data_b);
    auto in_range = [](uint32_t a) { return a >= 1 && a <= 0xFFFFF; };
    if ((v.flags & map_wraps) && in_range(v.second_index) && in_range(v.second_entries)) {
        // The second index runs up to the nearest second-map table above it.
        uint32_t nearest = 0;
        for (uint32_t cell : {chunk_table_a, chunk_table_b, map_data_a, map_data_b}) {
            uint32_t a = read_work_long(cell);
            if (a > v.second_index && a < 0x100000 && (nearest == 0 || a < nearest))
                nearest = a;
        }
        // The index holds `height` bytes per group of 8 block columns, so a gap of 0x60 bytes at
        // height 8 makes 12 groups. With no table above, the count stays 0 and the second map is
        // left unused.
        if (nearest != 0 && v.height != 0)
            v.second_columns = int32_t((nearest - v.second_index) / v.height);
    }
    // second_columns must be set before this call, since second_map_block refuses columns beyond
    // it.
    v.second_in_use = v.second_columns > 0 && second_map_trusted(v);
    return v;
}

int map_block(const map_view& view, int c, int r)
{
    if (view.flags & map_wraps)
        c = floor_mod(c, 16);
    int rows = view.height * 8;
    if (c < 0 || r < 0 || r >= rows)
        return no_block;
    // Blocks lie in strips 8 columns wide, stored one strip after another and row by row within
    // each. With height 2 (16 rows), column 10 and row 3 give (1 * 16 + 3) * 8 + 2 = 154.
    uint32_t index = uint32_t(((c / 8) * rows + r) * 8 + c % 8);
    uint32_t address = view.map_start + index * entry_size(view);
    if (address >= view.map_end)
        return no_block;
    return map_entry(view, address);
}

int second_map_block(const map_view& view, int c, int r)
{
    if (c < 0 || c / 8 >= view.second_columns || r < 0 || r >= view.height * 8)
        return no_block;
    uint8_t g;
    // Index bytes count from 1, and 0 marks a group with no blocks, which must not reach the g - 1
    // below.
    if (!data_byte(view.second_index + uint32_t((c / 8) * view.height + r / 8), &g) || g == 0)
        return no_block;
    uint32_t index = uint32_t((g - 1) * 64 + (r % 8) * 8 + c % 8);
    return map_entry(view, view.second_entries + index * entry_size(view));
}

map_cell_bytes map_cell(const map_view& view, int a, int b)
{
    uint8_t stage = read_work_byte(stage_number);
    map_cell_bytes none = view.layer == 1 && stage == 5 ? map_cell_bytes{5, 97} : map_cell_bytes{0, 16};
    // A width of 0xC00 pixels is 384 cells, so columns past 383 lie beyond the map. Layer 0
    // repeats what is 72 columns earlier, column 384 showing column 312; layer 1 gets the default
    // cell.
    if (stage == 0 && read_work_word(map_width_a) == 0xC00 && a > 383) {
        if (view.layer == 1)
            return none;
        a -= 72;
    }
    int c = floor_div(a, 4), r = floor_div(b, 4);
    int code = view.second_in_use ? second_map_block(view, c, r) : no_block;
    if (code == no_block)
        code = map_block(view, c, r);
    if (code == no_block)
        return none;
    // A block is 4 by 4 cells of 2 bytes, 32 bytes in all. Code 3 at a = 5, b = 2 gives offset (2
    // * 4 + 1 + 48) * 2 = 114.
    uint32_t address = view.cell_table + uint32_t((floor_mod(b, 4) * 4 + floor_mod(a, 4) + code * 16) * 2);
    map_cell_bytes cell;
    if (!data_byte(address, &cell.attribute) || !data_byte(address + 1, &cell.code))
        return none;
    return cell;
}

// Two missing blocks count as agreement. At x = 336 and height 1 the view spans columns 0 to 8, so
// 72 blocks are compared and 63 must agree; a height of 0 compares nothing and fails.
bool second_map_trusted(const map_view& view)
{
    int compared = 0, agreeing = 0;
    for (int c = floor_div(view.x - 336, 32); c <= floor_div(view.x - 49, 32); ++c)
        for (int r = 0; r < view.height * 8; ++r) {
            ++compared;
            agreeing += second_map_block(view, c, r) == map_block(view, c, r);
        }
    return compared > 0 && agreeing * 8 >= compared * 7;
}

namespace {

// A cell's place in tile RAM: layer number n's page holds 32 rows of 64
// columns, the map's row b two rows down and its column a twelve across.
uint32_t tile_cell_index(int layer, int a, int b)
{
    // Columns 64 apart and rows 32 apart share a place, which is why a fill may span at most 64
    // columns. Layer 0's cell (0, 0) is at 0x800 + 2 * 64 + 12 = 0x88C.
    return uint32_t((layer + 1) * 0x800 + floor_mod(b + 2, 32) * 64 + floor_mod(a + 12, 64));
}

bool in_layer_page(int layer, uint32_t index)
{
    uint32_t first = uint32_t(layer + 1) * 0x800;
    return index >= first && index - first < 0x800;
}

// The top cell row of the layer's view: rows count up from the map's bottom.
int top_cell_row(const map_view& view) { return floor_div(view.height * 256 - view.y - 8, 8); }

} // namespace

bool map_matches_chip(const map_view& view)
{
    if (view.flags & map_switched_off)
        return true;
    int top = top_cell_row(view);
    int compared = 0, differing = 0;
    // Only a sample is compared, leaving out the columns at the view's edges. At x = 336 it takes
    // columns 1 to 34 in 7 rows, 238 cells, of which up to 119 may differ.
    for (int a = floor_div(view.x - 329, 8) + 1; a <= floor_div(view.x - 48, 8) - 2; ++a)
        for (int b = top + 1; b <= top + 25; b += 4) {
            uint32_t index = tile_cell_index(view.layer, a, b);
            map_cell_bytes cell = map_cell(view, a, b);
            ++compared;
            differing += board.tile_ram[index] != cell.attribute || board.tile_ram[0x2000 + index] != cell.code;
        }
    return 2 * differing <= compared;
}

namespace {

constexpr int32_t no_column = -0x10000;

struct layer_fill_record {
    int32_t top_row;       // the top row last filled
    uint32_t cell_table;   // the cell table last used
    int32_t refresh;       // frames left of rewriting every column
    int32_t last_position; // the view's map position last frame (x - 336)
    bool defaults_only;    // stage 1's layer 1 far left: default cells only
};

layer_fill_record fill_state[2] = {{no_column, 0, 0, 0, false}, {no_column, 0, 0, 0, false}};
// The cell column last written into each tile RAM column, or no_column.
struct column_cache_record {
    int32_t columns[64];
};
// Zero would be a real cell column, so a zeroed cache would wrongly claim that column 0 is already
// written.
constexpr column_cache_record empty_cache()
{
    column_cache_record cache{};
    for (int32_t& entry : cache.columns)
        entry = no_column;
    return cache;
}
column_cache_record column_cache[2] = {empty_cache(), empty_cache()};

bool valid_layer(int layer) { return layer == 0 || layer == 1; }

// Whether tile RAM column k is one the game has just redrawn: one of the 4
// columns after the block under `x`.
bool just_redrawn_after(int k, int x)
{
    // For x = 336 the block is 10 and its first column 40, so columns 44 to 47 qualify; the modulo
    // carries the test across the page's end.
    int first = floor_mod(floor_div(x, 32) * 4, 64);
    int d = floor_mod(k - first, 64);
    return d >= 4 && d < 8;
}

void write_column(const map_view& view, int c, int u, bool defaults_only)
{
    for (int b = u; b <= u + 30; ++b) {
        map_cell_bytes cell = defaults_only ? map_cell_bytes{0, 16} : map_cell(view, c, b);
        uint32_t index = tile_cell_index(view.layer, c, b);
        if (!in_layer_page(view.layer, index))
            continue;
        board.tile_ram[index] = cell.attribute;
        board.tile_ram[0x2000 + index] = cell.code;
    }
}

} // namespace

void fill_extra_columns(int layer)
{
    if (!valid_layer(layer))
        return;
    layer_fill_record& f = fill_state[layer];
    int32_t* cache = column_cache[layer].columns;
    map_view view = load_map_view(layer);
    uint8_t stage = read_work_byte(stage_number);
    int p = view.x - 336;
    int s = p - f.last_position;
    // A larger step is taken as a jump rather than scrolling, so it does not stretch the range
    // below.
    if (s > 16 || s < -16)
        s = 0;
    f.last_position = p;
    // The range reaches further by the step on the side being scrolled towards. With p = 0, s = 8,
    // both wide margins 48 and no bars, it runs from column -6 to 42.
    int m = floor_div(std::min(s, 0) - wide_state.bar_left - wide_state.wide_left + p, 8);
    int t = floor_div(p + 287 + wide_state.wide_right + wide_state.bar_right + std::max(s, 0), 8);
    int u = top_cell_row(view) - 1;
    bool defaults_only = layer == 1 && stage == 1 && p <= -368;
    if (defaults_only != f.defaults_only) {
        f.defaults_only = defaults_only;
        f.refresh = 3;
    }
    if (view.flags & map_switched_off)
        return;
    // Here the range becomes exactly 64 columns, the whole page width: it ends at t once t is 64
    // or more, and otherwise starts at 0 or at a lower m.
    if ((view.flags & map_wraps) && (bus_read_byte(0x603900) >> (3 * layer + 1) & 1)) {
        m = t >= 64 ? t - 63 : std::min(m, 0);
        t = m + 63;
    }
    // More than 64 columns would make two of them overwrite each other in tile RAM, so the side
    // being scrolled away from is cut.
    if (t - m > 63) {
        if (s > 0)
            m = t - 63;
        else
            t = m + 63;
    }
    if (view.cell_table != f.cell_table || u != f.top_row)
        f.refresh = 3;
    f.cell_table = view.cell_table;
    f.top_row = u;
    // Emptying the cache before the loop forces the columns outside the view to be written again,
    // on three calls in a row.
    if (f.refresh > 0) {
        --f.refresh;
        clear_column_cache(layer);
    }
    bool long_stage_0 = stage == 0 && read_work_word(map_width_a) == 0xC00;
    for (int c = m; c <= t; ++c) {
        int k = floor_mod(c + 12, 64);
        if (p < 8 * c + 8 && 8 * c < p + 288) {
            cache[k] = c; // under the board's own view: the game's column
            continue;
        }
        // A cache match is not enough where the game may have redrawn the tile RAM column since.
        // The second test looks 384 pixels back, 48 columns, and the repeated columns of the long
        // stage 0 are written on each call.
        if (cache[k] == c && !just_redrawn_after(k, view.x) && !just_redrawn_after(k, view.x - 384) &&
            !(long_stage_0 && c >= 384))
            continue;
        write_column(view, c, u, defaults_only);
        cache[k] = c;
    }
}

void clear_column_cache(int layer)
{
    if (!valid_layer(layer))
        return;
    column_cache[layer] = empty_cache();
}

void reset_layer_fill(int layer)
{
    if (!valid_layer(layer))
        return;
    // The impossible top row makes the next fill see a change and start its own refresh.
    fill_state[layer] = {no_column, 0, 0, 0, false};
    clear_column_cache(layer);
}

void refresh_column_cache(int layer)
{
    // Nothing is emptied here; the next fill calls do it while counting down.
    if (valid_layer(layer))
        fill_state[layer].refresh = 3;
}
