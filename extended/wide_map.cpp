#include "extended/wide_map.h"

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/ram_access.h"

map_view load_map_view(int layer)
{
    map_view v{};
    v.layer = layer;
    uint8_t mode = read_work_byte(layer_mode_106008);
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
    return v;
}

// not built yet: only a switched-off layer is trusted, so the wide picture
// stays off in play until the map reads are built.
bool map_matches_chip(const map_view& view) { return (view.flags & map_switched_off) != 0; }

void fill_extra_columns(int /*layer*/) {}  // not built yet
void clear_column_cache(int /*layer*/) {}  // not built yet
void reset_layer_fill(int /*layer*/) {}    // not built yet
void refresh_column_cache(int /*layer*/) {} // not built yet
