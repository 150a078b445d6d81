// A tilemap layer's map as the stage code lays it out in work RAM, for the
// wide picture's columns beyond the board's view.
#pragma once

#include <cstdint>

struct map_view {
    int layer;              // 0 or 1
    uint8_t flags;          // bit 1 16-bit entries, bit 2 wraps, bit 3 switched off
    uint32_t map_start, map_end, cell_table;
    int16_t x, y;           // scroll words; x - 336 is the map position of the view's left edge
    uint8_t height;         // in groups of 8 blocks
    uint16_t width;         // in pixels
    uint32_t second_index, second_entries;
    int32_t second_columns; // groups of 8 block columns in the second map
    bool second_in_use;
};

// A block code of the map, or none (-1).
constexpr int no_block = -1;
struct map_cell_bytes {
    uint8_t attribute, code;
    bool operator==(const map_cell_bytes&) const = default;
};

constexpr uint8_t map_16bit_entries = 0x02;
constexpr uint8_t map_wraps = 0x04;
constexpr uint8_t map_switched_off = 0x08;

map_view load_map_view(int layer);
// The first map's block code at block column c and row r, or no_block.
int map_block(const map_view& view, int c, int r);
// The second map's block code, or no_block.
int second_map_block(const map_view& view, int c, int r);
// The two bytes of cell column a and row b as the map data predicts them.
map_cell_bytes map_cell(const map_view& view, int a, int b);
// Whether the second map agrees with the first on at least 7 of 8 of the
// view's blocks.
bool second_map_trusted(const map_view& view);
// Whether the layer's visible cells in tile RAM agree with the map data well
// enough for the wide picture to continue it.
bool map_matches_chip(const map_view& view);
// The layer's columns beyond the board's view, once a frame while the wide
// picture is on.
void fill_extra_columns(int layer);
void clear_column_cache(int layer);
void reset_layer_fill(int layer);
// The layer's column cache is rewritten whole over the next 3 frames.
void refresh_column_cache(int layer);
