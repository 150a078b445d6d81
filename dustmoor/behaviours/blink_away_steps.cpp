/*
 * Blinks a dead object and frees its record at the end, one call a frame. Each step first sets the
 * priority from the map, probes the ground and rides, or does both, and then blinks through
 * blink_records or blink_by_pattern. The caller has to set the count at +0x74 before the first
 * call, as nothing here starts it.
 */
#include "dustmoor/behaviours/blink_away_steps.h"

#include <initializer_list>

#include "dustmoor/behaviours/death_steps.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;

constexpr uint8_t status_hidden = 0x80;
constexpr int16_t blink_probe_y = -16;

// One frame of the blink: bit (count & 15) of pattern word count >> 4 hides
// (set) or shows (clear) each record listed, the word countdown +0x74 goes
// down by 1 and the record is freed once the count has passed 0.
void blink_records(uint32_t record, const program_table_record& pattern_table, std::initializer_list<uint32_t> records)
{
    // Count 63 takes bit 15 of word 3, count 16 bit 0 of word 1 and count 0 bit 0 of word 0, so a
    // start at 63 blinks for 64 frames.
    uint16_t count = object_word(record, countdown_74);
    uint16_t pattern = uint16_t(program_table_element(pattern_table, count >> 4));
    bool hidden = ((pattern >> (count & 15)) & 1) != 0;
    for (uint32_t r : records) {
        uint8_t bits = object_byte(r, status);
        // Only bit 7 changes; the other status bits are kept.
        set_object_byte(r, status, hidden ? uint8_t(bits | status_hidden) : uint8_t(bits & ~status_hidden));
    }
    set_object_word(record, countdown_74, uint16_t(count - 1));
    // Tests the count read at the start, since the stored word has wrapped to 0xFFFF by now.
    if (count == 0)
        free_record_and_sprite(record);
}

void prioritise_for_blink(uint32_t record, int16_t ground_x)
{
    set_parts_priority_from_map(record, ground_x, blink_probe_y);
}

} // namespace

void blink_away_moving(uint32_t record, motion_probe_record& probe)
{
    prioritise_for_blink(record, probe.ground_x_offset);
    blink_records(record, bit_masks_01e57a, {record, following_part(record)});
}

void blink_away_on_ground(uint32_t record, motion_probe_record& probe)
{
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    blink_by_pattern(record, blink_visibility_mask);
}

void blink_away_on_ground_with_part(uint32_t record, motion_probe_record& probe)
{
    probe_object_terrain_and_ride(record, probe.ground_x_offset, probe.ground_y_offset);
    if (object_byte(record, chain_length) == 1)
        blink_records(record, bit_masks_01e57a, {record});
    else
        blink_by_pattern(record, bit_masks_01e57a);
}

void blink_away_parts(uint32_t record, motion_probe_record& probe)
{
    prioritise_for_blink(record, probe.ground_x_offset);
    // The main record's hidden bit stays as it is, though its +0x74 holds the count and it is the
    // record passed on to be freed.
    blink_records(record, bit_masks_01e57a, {record + object_record_size, record + 2 * object_record_size});
}

void move_and_blink_away(uint32_t record, motion_probe_record& probe)
{
    prioritise_for_blink(record, probe.ground_x_offset);
    // A copy with the ground y replaced, so the caller's probe keeps its own value.
    motion_probe_record at_blink_point{probe.ground_x_offset, blink_probe_y, probe.ahead_x_offset,
                                       probe.ahead_y_offset};
    blink_away_on_ground(record, at_blink_point);
}

void move_and_blink_away_with_part(uint32_t record, uint16_t ground_x)
{
    prioritise_for_blink(record, int16_t(ground_x));
    // The look-ahead can be 0 because the step called next reads only the ground point.
    motion_probe_record at_blink_point{int16_t(ground_x), blink_probe_y, 0, 0};
    blink_away_on_ground_with_part(record, at_blink_point);
}
