// The item carriers: four-record objects that cross the picture with a
// pick-up on their first part, faster while they are left of x 256 or past
// the right edge and slowly while the stage scrolls back; when the lifetime
// runs out the load blinks and the carrier walks on, and a hit of kind 11
// takes the load away, growing and rising, before the walk.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/objects/small_commands.h"
#include "dustmoor/types/item_carriers.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/pickups.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t carrier_animation_set = 0x037416;
constexpr uint32_t carrier_part_list = 0x023C52;
constexpr uint32_t carrier_rectangle = 0x01448E;
// Seven entries of 4 bytes: byte 1 the sprite-order group, bytes 2-3 a
// signed y threshold.
constexpr uint32_t priority_by_y_023d94 = 0x023D94;
constexpr uint32_t priority_entries = 7;
constexpr uint32_t carrier_records = 4;
constexpr uint16_t fast_speed = 0x480, cruise_speed = 0x380, backward_scroll_speed = 256;
constexpr uint16_t right_edge = 384;
constexpr uint16_t warning_frames = 60;
constexpr uint8_t take_away_kind = 11;

uint32_t load(uint32_t record) { return record + object_record_size; }

bool scrolling_backward() { return int8_t(read_work_byte(scroll_direction_104302)) < 0; }

void set_blink(uint32_t record, bool on)
{
    uint8_t flags = object_byte(record, status_2);
    set_object_byte(record, status_2, on ? uint8_t(flags | status_2_blink) : uint8_t(flags & ~status_2_blink));
}

void set_up_item_carrier(uint32_t record)
{
    set_object_long(record, stream_table, carrier_animation_set);
    set_up_part_chain(record, carrier_part_list);
    set_priority_by_y(record);
    set_object_word(record, x_speed, int16_t(object_word(record, x)) < 256 ? fast_speed : cruise_speed);
    add_to_type_state(record, 1);
}

void run_carrier(uint32_t state4, uint32_t record, uint32_t table, uint32_t set_up, uint8_t kind, uint8_t colour)
{
    uint32_t entry = state_table_entry(table, state4);
    if (entry == set_up) {
        set_object_byte(record, kind_byte_43, kind);
        set_byte_of_records(load(record), 2, colour_override, colour);
        set_up_item_carrier(record);
    } else if (entry == 0x023C72) {
        object_state_023c72(record);
    } else if (entry == 0x023C9C) {
        object_state_023c9c(record);
    } else if (entry == 0x023CBE) {
        object_state_023cbe(record);
    } else if (entry == 0x023CF0) {
        object_state_023cf0(record);
    } else if (entry == 0x023D18) {
        object_state_023d18(record);
    }
    set_parts_priority_normal(record);
    remove_outside_rect(record, carrier_rectangle);
}

} // namespace

void set_priority_by_y(uint32_t record)
{
    int16_t y_word = int16_t(object_word(record, y));
    uint32_t entry = priority_entries - 1;
    for (uint32_t k = 0; k + 1 < priority_entries; ++k) {
        if (int16_t(m68k_read_word(priority_by_y_023d94 + 4 * k + 2)) <= y_word) {
            entry = k;
            break;
        }
    }
    uint8_t group = uint8_t(m68k_read_word(priority_by_y_023d94 + 4 * entry));
    set_byte_of_records(record, carrier_records, draw_layer, group);
}

// 0x023C72
void object_state_023c72(uint32_t record)
{
    // quirk: the lifetime stands still while the stage scrolls back.
    if (scrolling_backward()) {
        set_object_word(record, x_speed, backward_scroll_speed);
        return;
    }
    if (!count_down_word(record, countdown_32))
        return;
    set_blink(load(record), true);
    set_object_word(record, countdown_32, warning_frames);
    add_to_type_state(record, 1);
}

// 0x023C9C
void object_state_023c9c(uint32_t record)
{
    if (scrolling_backward())
        set_object_word(record, x_speed, backward_scroll_speed);
    else if (!x_left_of_screen_bound(record, right_edge))
        set_object_word(record, x_speed, cruise_speed);
}

// 0x023CBE
void object_state_023cbe(uint32_t record)
{
    // quirk: the blinking counts on while the stage scrolls back.
    if (scrolling_backward())
        set_object_word(record, x_speed, backward_scroll_speed);
    if (count_down_word(record, countdown_32))
        start_walk_023cd4(record, 0);
}

// 0x023CF0
void object_state_023cf0(uint32_t record)
{
    uint32_t item = load(record);
    if ((object_byte(record, countdown_74) & 1) == 0)
        set_object_word(item, sprite_y, uint16_t(object_word(item, sprite_y) + 1));
    set_object_byte(item, zoom_index, uint8_t(object_byte(item, zoom_index) + 1));
    set_object_byte(item, stream_flags, uint8_t(object_byte(item, stream_flags) | stream_flag_redraw));
    if (!count_down_byte(record, countdown_74))
        return;
    set_object_byte(record, countdown_74, 16);
    add_to_type_state(record, -1);
}

// 0x023D18
void object_state_023d18(uint32_t record)
{
    if (count_down_byte(record, countdown_74))
        start_walk_023cd4(record, 0);
}

// 0x023B80
void object_type_023b80(uint32_t state4, uint32_t record)
{
    run_carrier(state4, record, 0x023B9E, 0x023BF4, 14, 82);
}

// 0x023BB2
void object_type_023bb2(uint32_t state4, uint32_t record)
{
    run_carrier(state4, record, 0x023BE0, 0x023C08, 15, 83);
}

// 0x023992
void wait_for_hit_023992(uint32_t head, uint32_t /*operands*/)
{
    if (!killed_or_hit(head))
        return;
    if (last_hitter_kind(head) != take_away_kind) {
        return_to_state_1(head);
        return;
    }
    set_object_byte(head, pose, 29);
    advance_program_step(head, 2);
    set_object_byte(head, type_state, 253);
    set_object_byte(head, countdown_74, 32);
    set_object_byte(head, stream_flags, 0);
    set_object_byte(head, contact, 0);
    // quirk: the load is never freed: it rides on, grown and in colour 63,
    // until the whole carrier is removed.
    uint32_t item = load(head);
    set_object_byte(item, zoom_index, 8);
    set_object_byte(item, colour_override, 63);
    set_object_byte(item, draw_layer, 64);
    set_blink(item, false);
}
