// The background records' hooks: each runs the board's own routine, and with
// the wide picture on, lets the records live, draw and start as if the
// board's view were as wide as the picture.
#include "extended/stage_hooks.h"

#include "dustmoor/stages/background_records.h"
#include "dustmoor/stages/map_patches.h"
#include "extended/wide_picture.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Starts the entries of a layer's spawn list that lie within the widened
// picture before the layer reaches them.
void spawn_background_records_ahead(uint32_t list_pointer, uint32_t position, uint32_t blocking, uint8_t layer)
{
    if (read_work_word(blocking) != 0)
        return;
    // Each start takes at least one record, so a frame starts at most 46 entries.
    for (uint32_t k = 0; k <= background_record_count; ++k) {
        if (wide_state.wide_left == 0 && wide_state.wide_right == 0)
            return;
        uint32_t entry = read_work_long(list_pointer);
        uint16_t e = m68k_read_word(entry);
        if (e == 0xFFFF)
            return;
        uint16_t p = read_work_word(position);
        if (p >= e)
            return; // the game starts it itself
        int16_t x = int16_t(m68k_read_word(entry + 2));
        int side = x < 97 ? -1 : x >= 416 ? 1 : 0;
        if (side == 0)
            return;
        uint32_t list = background_lists_068996 + m68k_read_word(entry + 6);
        uint32_t count = m68k_read_word(list);
        for (uint32_t v = 0; v <= count; ++v)
            if (int16_t(m68k_read_word(list + 2 + 6 * v)) * side < 0)
                return;
        int ahead = e - p;
        if ((side < 0 ? wide_state.wide_left : wide_state.wide_right) < ahead)
            return;
        background_spawn_entry spawn = read_background_spawn_entry(0, entry);
        if (!spawn.may_start)
            return;
        write_work_long(list_pointer, entry + 8);
        start_background_records(layer, uint16_t(spawn.x + side * ahead), spawn.y, spawn.list);
    }
}

} // namespace

void background_spawn_a_hook()
{
    spawn_background_records_a();
    spawn_background_records_ahead(background_spawn_list_a, map_scroll_x, speed_a_y, 1);
}

void background_spawn_b_hook()
{
    spawn_background_records_b();
    spawn_background_records_ahead(background_spawn_list_b, odometer_b, speed_b_y, 2);
}

int background_off_screen_hook(uint32_t record)
{
    int stays = is_background_record_off_screen(record);
    if (stays)
        return stays;
    int d = int16_t(read_work_word(record + 2)) - 96;
    int left = wide_state.wide_left, right = wide_state.wide_right;
    if (d >= 0 && d < right + 352)
        return 1;
    if (d < 0 && left != 0 && d >= -left - 16)
        return 1;
    return 0;
}

void background_record_hook(uint32_t record)
{
    uint16_t own_x = read_work_word(record + 2);
    uint32_t patch = patch_layer_records_00c3aa + (read_work_byte(record) == 1 ? 0 : 20);
    int scroll = int16_t(m68k_read_word(m68k_read_long(patch + 16)));
    int x = int16_t(own_x);
    int e = x - ((scroll + x) & 31) - 112; // the record's 32-pixel column on the board's screen
    int left = wide_state.wide_left, right = wide_state.wide_right;
    uint16_t seen = own_x;
    if (e + 32 > 0 && e < 288)
        seen = own_x;
    else if (e + 32 > 512 - left || e < right + 288 - 512)
        seen = 0x200;
    else if (e + 32 <= -left || e >= right + 288)
        seen = own_x;
    else
        seen = own_x & 0x1FF; // inside a wide margin
    write_work_word(record + 2, seen);
    step_background_record(record);
    write_work_word(record + 2, own_x);
}
