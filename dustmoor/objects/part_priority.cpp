/*
 * Carries the background map's result word, and the scroll's movement, into the bits and words of
 * an object's records. The map steps probe once, from the head, and give that one result to the
 * whole part chain: drawing priority in the low byte of the sprite attributes and, in the
 * draw-bits form, a collision level and a sprite-order group as well. The scroll steps move sprite
 * words by one of two delta pairs, chosen by a layer bit. The entry forms only reorder the
 * arguments.
 */
#include "dustmoor/objects/part_priority.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint8_t map_priority = 0x04, second_layer = 0x20, dying = 0x40;
constexpr uint8_t collision_levels = 0x30, level_1 = 0x10, level_2 = 0x20;
constexpr uint16_t behind_map = 0x0100, raised_level = 0x0800;

uint32_t part(uint32_t object, uint32_t n) { return object + object_record_size * n; }

bool takes_map_priority(uint32_t record) { return (object_byte(record, status) & map_priority) != 0; }

// `keep` must be zero at the bits being replaced, since `bits` is only ORed in: 0x5F with keep
// 0x9F and bits 0x20 becomes 0x1F, then 0x3F.
void set_priority_bits(uint32_t record, uint8_t keep, uint8_t bits)
{
    uint8_t attributes = object_byte(record, sprite_attributes + 1);
    set_object_byte(record, sprite_attributes + 1, uint8_t((attributes & keep) | bits));
}

uint8_t priority_from(uint16_t map_word) { return (map_word & behind_map) != 0 ? 0x40 : 0x20; }

uint16_t map_word_at(uint32_t object, int16_t dx, int16_t dy)
{
    // Starts at 0 because the probe leaves the low byte as it was; the returned height step is not
    // needed here.
    uint16_t word = 0;
    probe_background_terrain(object, dx, dy, &word);
    return word;
}

// Moves a record's sprite words by a scroll-delta pair (x subtracted).
void move_sprite_words(uint32_t record, uint32_t delta_x, uint32_t delta_y)
{
    set_object_word(record, sprite_y, uint16_t(object_word(record, sprite_y) + read_work_word(delta_y)));
    set_object_word(record, sprite_x, uint16_t(object_word(record, sprite_x) - read_work_word(delta_x)));
}

} // namespace

uint16_t set_parts_priority_from_map(uint32_t object, int16_t dx, int16_t dy)
{
    uint8_t bits = priority_from(map_word_at(object, dx, dy));
    for (uint32_t n = 0; n < chain_records(object); ++n)
        if (takes_map_priority(part(object, n)))
            set_priority_bits(part(object, n), 0x9F, bits);
    return 0xFFFF;
}

uint16_t set_parts_priority_entry(int16_t dx, int16_t dy, uint32_t object)
{
    return set_parts_priority_from_map(object, dx, dy);
}

draw_bits_offsets set_parts_draw_bits_from_map(uint32_t object, int16_t dx, int16_t dy)
{
    uint16_t map_word = map_word_at(object, dx, dy);
    uint8_t bits = priority_from(map_word);
    bool on_second_layer = (object_byte(object, status) & second_layer) != 0;
    uint8_t group = 0;
    for (uint32_t n = 0; n < chain_records(object); ++n) {
        uint32_t record = part(object, n);
        if (takes_map_priority(record))
            set_priority_bits(record, 0x9F, bits);
        // Both level bits go before one is set, so a raised map turns 0x93 into 0x83 and then
        // 0xA3. Unlike the priority, level and group are written even to parts without
        // map_priority.
        uint8_t levels = uint8_t(object_byte(record, status_2) & ~collision_levels);
        if (on_second_layer) {
            // The second layer's objects belong to no collision level.
            group = 1;
        } else if ((map_word & raised_level) == 0) {
            group = 0x20;
            levels |= level_1;
        } else {
            group = 8;
            levels |= level_2;
        }
        set_object_byte(record, status_2, levels);
        set_object_byte(record, draw_layer, group);
    }
    return {0xFFFF, group};
}

draw_bits_offsets set_parts_draw_bits_entry(int16_t dx, int16_t dy, uint32_t object)
{
    return set_parts_draw_bits_from_map(object, dx, dy);
}

void set_parts_priority_normal(uint32_t object)
{
    for (uint32_t n = 0; n < chain_records(object); ++n)
        if (takes_map_priority(part(object, n)))
            set_priority_bits(part(object, n), 0xBF, 0x20);
}

// The layer comes from `a`, while `b` is the record moved. A delta of 3 lowers b's sprite x by 3
// and returns 0xFFFD.
uint16_t follow_scroll_sprite_words(uint32_t a, uint32_t b)
{
    bool second_pair = (object_byte(a, status) & second_layer) != 0;
    uint32_t delta_x = second_pair ? scroll_delta_104114 : scroll_delta_104110;
    move_sprite_words(b, delta_x, second_pair ? scroll_delta_104116 : scroll_delta_104112);
    return uint16_t(-read_work_word(delta_x));
}

void part2_follow_scroll(uint32_t object)
{
    uint32_t p = part(object, 2);
    if ((object_byte(p, status) & dying) != 0)
        return;
    // quirk: the board chooses the pair by bit 5 of the head's +0x03, not +0x02.
    if ((object_byte(object, status_2) & second_layer) != 0)
        move_sprite_words(p, scroll_delta_104114, scroll_delta_104116);
    else
        move_sprite_words(p, scroll_delta_104110, scroll_delta_104112);
}

// The count is fixed and +0x21 is not consulted, so all eleven records, 0x580 bytes from the head,
// must belong to the caller's object.
void resume_streams_of_11_records(uint32_t object)
{
    for (uint32_t n = 0; n < 11; ++n) {
        uint32_t record = part(object, n);
        clear_animation_ended(record);
    }
}
