// Background records. The 46 records lie at 0x1061D8, 12 bytes each: +0 the
// layer (0 free), +1 frames to the next step, +2 x and +4 y (screen terms),
// +6 the tile RAM offset of the metatile (0 until first drawn), +8 the script.
#include "dustmoor/stages/background_records.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/text_printing.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/stages/metatiles.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/stage_hooks.h"
#endif

namespace {

// One past the last record: 46 * 12 is 0x228, which gives 0x106400.
constexpr uint32_t records_end = background_records_1061d8 + 12 * background_record_count;

bool record_free(uint32_t record) { return read_work_byte(record) == 0; }

// Starting and running records both step through here, so the two builds differ in one place.
void step_record(uint32_t record)
{
#if DUSTMOOR_ARCADE
    step_background_record(record);
#else
    background_record_hook(record);
#endif
}

// Nonzero means the record stays, although the arcade routine's name reads the other way round.
int keep_record(uint32_t record)
{
#if DUSTMOOR_ARCADE
    return is_background_record_off_screen(record);
#else
    return background_off_screen_hook(record);
#endif
}

void spawn_background_records(uint32_t list_pointer, uint32_t distance, uint8_t layer)
{
    // Each start takes at least one record, so a frame starts at most 46 entries.
    for (uint32_t k = 0; k <= background_record_count; ++k) {
        uint32_t entry = read_work_long(list_pointer);
        uint16_t trigger = m68k_read_word(entry);
        uint16_t travelled = read_work_word(distance);
        // The first entry not yet reached ends the pass, so a list must be in order of rising
        // trigger distance.
        if (travelled < trigger)
            return;
        // The overshoot is zero or negative: trigger 0x100 at distance 0x103 gives -3.
        background_spawn_entry spawn = read_background_spawn_entry(int16_t(uint16_t(trigger - travelled)), entry);
        // The list pointer has not moved yet, so a refused entry is tried again on the next call,
        // with the overshoot worked out afresh.
        if (!spawn.may_start)
            return;
        write_work_long(list_pointer, entry + 8);
        start_background_records(layer, spawn.x, spawn.y, spawn.list);
    }
}

} // namespace

background_spawn_entry read_background_spawn_entry(int16_t overshoot, uint32_t entry)
{
    background_spawn_entry spawn{};
    spawn.x = m68k_read_word(entry + 2);
    spawn.y = m68k_read_word(entry + 4);
    spawn.list = background_lists_068996 + m68k_read_word(entry + 6);
    // Both layers' entries move by layer A's speeds.
    int32_t speed_x = int32_t(read_work_long(speed_a_x));
    int32_t speed_y = int32_t(read_work_long(speed_a_y));
    // Places the group where it would be had it started exactly on its trigger: with a positive
    // speed and an overshoot of -3, x becomes 3 less.
    if (speed_x > 0)
        spawn.x = uint16_t(spawn.x + overshoot);
    else if (speed_x < 0)
        spawn.x = uint16_t(spawn.x - overshoot);
    if (speed_y > 0)
        spawn.y = uint16_t(spawn.y + overshoot);
    else if (speed_y < 0)
        spawn.y = uint16_t(spawn.y - overshoot);
    // One free record after the first is enough for a group of any size; start_background_records
    // drops the pieces that find no room.
    for (uint32_t record = background_records_1061d8 + 12; record < records_end; record += 12)
        if (record_free(record))
            spawn.may_start = true;
    // The list's first word is its number of pieces less one, so 0 means a single piece. Only such
    // a list may start when the first record alone is free.
    if (m68k_read_word(spawn.list) == 0 && record_free(background_records_1061d8))
        spawn.may_start = true;
    return spawn;
}

void start_background_records(uint8_t layer, uint16_t x, uint16_t y, uint32_t list)
{
    uint32_t n = m68k_read_word(list);
    // Runs n + 1 times. Pieces are 6 bytes after the count word, so piece 2 lies at list + 14.
    for (uint32_t k = 0; k <= n; ++k) {
        uint32_t record = background_records_1061d8;
        while (record < records_end && !record_free(record))
            record += 12;
        if (record >= records_end)
            return;
        uint32_t entry = list + 2 + 6 * k;
        // Clearing also zeroes +6, which makes the first draw work out its tile cell. The layer
        // byte must come after this, since 0 there marks the record free.
        for (uint32_t b = 0; b < 12; ++b)
            write_work_byte(record + b, 0);
        write_work_byte(record, layer);
        write_work_word(record + 2, uint16_t(x + m68k_read_word(entry)));
        write_work_word(record + 4, uint16_t(y + m68k_read_word(entry + 2)));
        write_work_long(record + 8, background_scripts_068be4 + m68k_read_word(entry + 4));
        // Steps at once to draw the first metatile and load the countdown. A countdown left at 0
        // would wrap to 255 and hold the script for 256 frames.
        step_record(record);
    }
}

int is_background_record_off_screen(uint32_t record)
{
    bool layer_b = read_work_byte(record) == 2;
    int16_t speed = int16_t(read_work_word(layer_b ? speed_b_x : speed_a_x));
    // Only the side the layer moves towards is tested. With positive speed a record goes once x is
    // below 96, with negative speed from x 448 on; at speed 0 it stays.
    int16_t b = int16_t(uint16_t(read_work_word(record + 2) - 96));
    if (speed > 0)
        return b < 0 ? 0 : 1;
    if (speed < 0)
        return b >= 352 ? 0 : 1;
    return 1;
}

void run_background_records()
{
    for (uint32_t record = background_records_1061d8; record < records_end; record += 12) {
        uint8_t layer = read_work_byte(record);
        if (layer == 0)
            continue;
        bool layer_b = layer == 2;
        // Positions move before the tests below, so a record is judged by where it is in this
        // frame.
        write_work_word(record + 4,
                        uint16_t(read_work_word(record + 4) + read_work_word(layer_b ? scroll_delta_104116 : scroll_delta_104112)));
        write_work_word(record + 2,
                        uint16_t(read_work_word(record + 2) - read_work_word(layer_b ? scroll_delta_104114 : scroll_delta_104110)));
        if (!keep_record(record)) {
            write_work_byte(record, 0);
            continue;
        }
        int16_t speed_y = int16_t(read_work_word(layer_b ? speed_b_y : speed_a_y));
        int16_t y = int16_t(read_work_word(record + 4));
        // A vertical speed of 0 takes the second test, so records with y below 16 are dropped then
        // too.
        if (speed_y < 0 ? y > 223 : y < 16) {
            write_work_byte(record, 0);
            continue;
        }
        // With bit 7 of the scroll state set, records still move and drop out, but their scripts
        // stand still.
        if (int8_t(read_work_byte(scroll_state_106104)) < 0)
            continue;
        uint8_t countdown = read_work_byte(record + 1);
        write_work_byte(record + 1, uint8_t(countdown - 1));
        if (countdown == 1)
            step_record(record);
    }
}

uint16_t compute_background_cell_offset(uint32_t record)
{
    // Layer 1 or 2 becomes table record 0 or 1. For layer 2 and cell 5 the result is the long at
    // table + 28 plus 10, cut to 16 bits.
    uint32_t patch_record = read_work_byte(record) - 1u;
    uint16_t c = patch_cell_index(patch_record, read_work_word(record + 2), uint8_t(read_work_word(record + 4)));
    return uint16_t(m68k_read_long(patch_layer_records_00c3aa + 20 * patch_record + 8) + 2u * c);
}

void step_background_record(uint32_t record)
{
    uint32_t entry = read_work_long(record + 8);
    // A script of links only would never end: a step follows at most 64.
    for (int links = 0;; ++links) {
        uint8_t flags = program_byte(entry);
        // An ended script leaves its pointer on the end entry, so the record keeps its place until
        // it scrolls off.
        if (flags & 0x80 || links == 64)
            return;
        if (!(flags & 0x40))
            break;
        entry = m68k_read_long(entry + 2);
        // Each link is stored as it is followed, so stopping at the limit resumes from the entry
        // reached.
        write_work_long(record + 8, entry);
    }
    write_work_byte(record + 1, program_byte(entry + 1));
    bool layer_b = read_work_byte(record) == 2;
    uint32_t layer_end = layer_b ? 0x603000 : 0x602000;
    uint32_t base = read_work_long(layer_b ? metatile_base_b : metatile_base_a);
    uint16_t x = read_work_word(record + 2);
    uint16_t y = read_work_word(record + 4);
    // Drawing needs x below 512 and y from 32 to 255; a y under 32 wraps to a large number and
    // fails.
    if (x < 512 && uint16_t(y - 32) < 224) {
        // Worked out once and kept, as later steps redraw the same cell of tile RAM however far
        // the layer has scrolled.
        if (read_work_word(record + 6) == 0)
            write_work_word(record + 6, compute_background_cell_offset(record));
        // A local copy is handed over, so the drawing cannot move the record's own script pointer.
        uint32_t stream = entry + 2;
        draw_metatiles(layer_end, 1, 1, metatile_plain_words, 0x600000 + read_work_word(record + 6), base,
                       terrain_attributes, &stream);
    }
    // Advances even when nothing was drawn, which keeps the script in time outside the drawing
    // range.
    write_work_long(record + 8, entry + 4);
}

void spawn_background_records_a() { spawn_background_records(background_spawn_list_a, odometer_a, 1); }
void spawn_background_records_b() { spawn_background_records(background_spawn_list_b, odometer_b, 2); }
