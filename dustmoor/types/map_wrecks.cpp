// The wrecks: obstacles that test themselves against the records of the slot
// group 0x180900-0x180BFF every frame and, once destroyed, raise the objects'
// kill flag, start the object scripts of their debris, rewrite the map under
// themselves 12 frames later and call on the riders.
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/stage_obstacles.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t group_180900 = 0x180900;
constexpr uint32_t group_180900_records = 6;
constexpr uint8_t wreck_group = 2;
constexpr uint8_t destruction_countdown = 12;
constexpr uint16_t wreck_screen_bound = 408;

// The destruction: 12 frames to the map patches, the kill flags raised, the
// debris scripts started in order, the next state.
void destroy_wreck(uint32_t record, const uint32_t* scripts, uint32_t count)
{
    // The state that follows counts this byte down before it touches the map, so it has to be set
    // before the state changes.
    set_object_byte(record, countdown_72, destruction_countdown);
    write_work_byte(object_flag_104317, 1);
    // The states here lower object_flag_104317 again once the map is patched; they leave this
    // second flag up.
    write_work_byte(object_flag_104318, 1);
    for (uint32_t k = 0; k < count; ++k)
        start_object_script(record, scripts[k]);
    // The destruction moves on by -1, where the set-ups move on by +1, so the two sequences run in
    // opposite directions from each other.
    add_to_type_state(record, -1);
}

// 0x024F9C
void set_up_wreck_024f80(uint32_t record)
{
    set_up_stage_object(record, 41, 3, wreck_group, 0x024FCE);
    add_to_type_state(record, 1);
}

// 0x024FE6
void test_wreck_on_screen(uint32_t record)
{
    // Left of the bound the wreck can be hit; beyond it the group is not tested at all. The other
    // wreck, 0x0250D6, runs the same test without this bound.
    if (x_left_of_screen_bound(record, wreck_screen_bound))
        test_object_against_group_180900(record);
}

// 0x024FF8
void destroy_wreck_024f80(uint32_t record)
{
    static const uint32_t scripts[] = {0x02503E, 0x025046, 0x02504E};
    destroy_wreck(record, scripts, 3);
}

// 0x02516C
void destroy_wreck_0250d6(uint32_t record)
{
    static const uint32_t scripts[] = {0x0251A4, 0x0251AC};
    destroy_wreck(record, scripts, 2);
}

// 0x025230
void free_after_rider_sequence(uint32_t record)
{
    // Bit 0x10 is raised by request_player_reactions at the end of object_state_0251b4; the hidden
    // object stays allocated until the bit has been cleared.
    if (read_work_byte(scroll_mode_106118) & 0x10)
        return;
    // The long holds this record's address since the set-up, so it is cleared before the record is
    // freed and no pointer to a freed record remains.
    write_work_long(script_pointer_10615c, 0);
    free_multi_part_object(record);
}

// |a - b| of two 16-bit words, the difference made positive in 16 bits (0x8000 stays).
uint16_t word_distance(uint16_t a, uint16_t b)
{
    uint16_t d = uint16_t(a - b);
    return int16_t(d) < 0 ? uint16_t(-d) : d;
}

// The boxes are given by centre and half size, and both axes must pass. Touching counts as
// overlap: half widths of 16 and 8 meet at centres 24 apart but not at 25.
bool boxes_overlap(uint32_t record, uint32_t other)
{
    return word_distance(object_word(other, box_x), object_word(record, box_x)) <=
               uint16_t(object_word(record, box_half_width) + object_word(other, box_half_width)) &&
           word_distance(object_word(other, box_y), object_word(record, box_y)) <=
               uint16_t(object_word(record, box_half_height) + object_word(other, box_half_height));
}

} // namespace

// 0x024F80
void object_type_024f80(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x024F94, state4)) {
    case 0x024F9C: set_up_wreck_024f80(record); return;
    case 0x024FE6: test_wreck_on_screen(record); return;
    case 0x024FF8: destroy_wreck_024f80(record); return;
    case 0x025056: object_state_025056(record); return;
    default: return;
    }
}

// 0x025056
void object_state_025056(uint32_t record)
{
    if (!count_down_byte(record, countdown_72))
        return;
    uint16_t x_word = object_word(record, x);
    uint16_t y_word = object_word(record, y);
    patch_terrain_at_point(x_word, uint8_t(y_word + 16), 0x0250C2);
    // The y positions are cut to 8 bits and wrap within 256: a y of 32 patches the terrain at 48
    // and the tiles at 240.
    patch_map_tiles_at_point(1, uint16_t(x_word + 96), uint8_t(uint8_t(y_word) - 48), 0x0250D0);
    free_multi_part_object(record);
    write_work_byte(object_flag_104317, 0);
    request_player_reactions(1, 0x20);
}

// 0x0250D6
void object_type_0250d6(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x0250EE, state4)) {
    case 0x0250F6: object_state_0250f6(record); return;
    // Being tested does not change the state: a hit only leaves its marks in the record's contact
    // and struck_by bytes.
    case 0x025164: test_object_against_group_180900(record); return;
    case 0x02516C: destroy_wreck_0250d6(record); return;
    case 0x0251B4: object_state_0251b4(record); return;
    case 0x025230: free_after_rider_sequence(record); return;
    default: return;
    }
}

// 0x0250F6
void object_state_0250f6(uint32_t record)
{
    // The layer's vertical position without its sway.
    uint16_t rise = uint16_t(read_work_word(layer_a_y) - read_work_word(layer_a_y_sway));
    // Added just once, so a sway included at that moment would stay in the object's y for good.
    // With the layer at 40 and a sway of 3, a y of 100 becomes 137.
    set_object_word(record, y, uint16_t(object_word(record, y) + rise));
    write_work_long(script_pointer_10615c, record);
    set_up_stage_object(record, 42, 4, wreck_group, 0x025144);
    add_to_type_state(record, 1);
}

// 0x0251B4
void object_state_0251b4(uint32_t record)
{
    if (!count_down_byte(record, countdown_72))
        return;
    // The parts are only hidden, not freed, because the record still has to wait in
    // free_after_rider_sequence until the riders are done.
    for (uint32_t k = 0; k < 4; ++k)
        set_record_drawn(record + object_record_size * k, false);
    patch_terrain_at_point(uint16_t(object_word(record, x) - 144), uint8_t(object_word(record, y) + 200), 0x02520A);
    patch_terrain_at_object(40, record, 0x025216, 16);
    write_work_byte(object_flag_104317, 0);
    add_to_type_state(record, -1);
    // Bit 0x10 is what the next state waits on; without it that state would free the object the
    // first time it ran.
    request_player_reactions(2, 0x10);
}

void test_object_against_group_180900(uint32_t record)
{
    // quirk: only the first record in address order hits, even when others
    // overlap the object in the same frame.
    for (uint32_t k = 0; k < group_180900_records; ++k) {
        uint32_t other = group_180900 + object_record_size * k;
        if ((object_byte(other, contact) & 0x80) == 0)
            continue;
        // The two must share one of the level bits 0x30: 0x20 against 0x10 is passed over, while a
        // record with both bits set can meet either.
        if ((object_byte(other, status_2) & object_byte(record, status_2) & 0x30) == 0)
            continue;
        if (!boxes_overlap(record, other))
            continue;
        take_hit_from_group_180900(record, other);
        return;
    }
}

// Leaves the hit where the script side looks for it: contact bit 0 is what killed_or_hit tests,
// and the low four bits of struck_by are what last_hitter_kind returns.
void take_hit_from_group_180900(uint32_t record, uint32_t other)
{
    // The striking record is marked too: the low byte of its countdown is filled and the high byte
    // kept, so 0x0103 becomes 0x01FF.
    set_object_word(other, countdown_32, uint16_t(object_word(other, countdown_32) | 0x00FF));
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | 0x01));
    // The low half comes from the striker and the high half stays the object's own: 0x53 struck by
    // 0x27 becomes 0x57.
    set_object_byte(record, contact_2,
                    uint8_t((object_byte(record, contact_2) & 0xF0) | (object_byte(other, contact_2) & 0x0F)));
    // Bit 7 tells that the object lies left of its striker, compared as signed words; equal x
    // gives 0. A striker of kind 11 on the right is thus stored as 0x8B.
    uint8_t side = int16_t(object_word(record, box_x)) < int16_t(object_word(other, box_x)) ? 0x80 : 0x00;
    set_object_byte(record, struck_by, uint8_t(side | (object_byte(other, kind) & 0x0F)));
}

void request_player_reactions(uint8_t value, uint8_t mask)
{
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t head = player_head(n);
        if (object_byte(head, status) != 0)
            set_player_byte(head, player_beside_object, value);
    }
    // The mask is merged in even when no rider is live, and bits that are already up stay up.
    write_work_byte(scroll_mode_106118, uint8_t(read_work_byte(scroll_mode_106118) | mask));
}

// The y offset comes first and the x offset last. The sum for y is cut to 8 bits, so a y of 230
// with an offset of 40 patches at 14.
void patch_terrain_at_object(uint16_t y_offset, uint32_t record, uint32_t block, uint16_t x_offset)
{
    patch_terrain_at_point(uint16_t(object_word(record, x) + x_offset), uint8_t(object_word(record, y) + y_offset),
                           block);
}
