// The pick-up items: one-record objects in a colour of their own that pulse
// in size, hand their kind to what touches them, and expire after their
// lifetime with a warning blink; a hit of kind 11 takes them away, rising and
// growing. Five float where they are placed, four fall to the floor and ride
// moving floors, and one also snaps onto a solid object it stands on.
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/pickups.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t item_animation_set = 0x037416;
constexpr uint32_t item_animation_set_03f67c = 0x03F67C;
constexpr uint32_t floating_part_list = 0x023834;
constexpr uint32_t floor_part_list = 0x02383C;
constexpr int16_t floor_probe_dy = -17;
constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t warning_frames = 60;
constexpr uint8_t take_away_kind = 11;
constexpr uint8_t solid_object_code = 10;

// The targets that every member knows besides its set-up and its lifetime.
constexpr uint32_t stop_rising_023876 = 0x023876;
constexpr uint32_t take_away_023926 = 0x023926;
constexpr uint32_t take_away_end_023942 = 0x023942;

struct item_member {
    uint32_t table;
    uint32_t set_up;
    uint8_t kind;
    uint8_t colour;
    uint32_t animation_set;
    uint32_t part_list;
    bool on_floor;
};

void set_redraw(uint32_t record)
{
    set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | stream_flag_redraw));
}

// set_up_item_037416 and set_up_item_03f67c: the animation set, the chain,
// and the draw bits from the map 17 pixels below.
void set_up_item(uint32_t record, uint32_t animation_set, uint32_t part_list)
{
    set_object_long(record, stream_table, animation_set);
    set_up_part_chain(record, part_list);
    set_object_byte(record, draw_layer, 8);
    set_parts_draw_bits_from_map(record, 0, floor_probe_dy);
    add_to_type_state(record, 1);
}

// Runs the member's state code; true when it was the set-up.
bool run_item(uint32_t state4, uint32_t record, const item_member& member)
{
    uint32_t entry = state_table_entry(member.table, state4);
    if (entry == member.set_up) {
        set_object_byte(record, kind_byte_43, member.kind);
        set_object_byte(record, colour_override, member.colour);
        set_up_item(record, member.animation_set, member.part_list);
        return true;
    }
    if (!member.on_floor && entry == 0x023856)
        object_state_023856(record);
    else if (!member.on_floor && entry == 0x02388C)
        object_state_02388c(record);
    else if (member.on_floor && entry == 0x023844)
        object_state_023844(record);
    else if (member.on_floor && entry == 0x02387C)
        object_state_02387c(record);
    else if (entry == stop_rising_023876)
        object_state_023876(record);
    else if (entry == take_away_023926)
        object_state_023926(record);
    else if (entry == take_away_end_023942)
        object_state_023942(record);
    return false;
}

constexpr item_member member_023728 = {0x023744, 0x0237A6, 11, 84, item_animation_set, floating_part_list, false};

// The floor members' probe 17 pixels below, riding a moving floor.
void ride_and_settle(uint32_t record)
{
    probe_object_terrain_and_ride(record, 0, floor_probe_dy);
    settle_on_terrain(record);
}

} // namespace

void pulse_scale_by_steps(uint32_t record)
{
    uint8_t wait = object_byte(record, countdown_72);
    if (wait != 0) {
        set_object_byte(record, countdown_72, uint8_t(wait - 1));
        if (wait != 1)
            return;
    }
    uint8_t step = uint8_t(object_byte(record, mode) + 1);
    set_object_byte(record, mode, step);
    set_object_byte(record, countdown_72, 2);
    set_object_byte(record, zoom_index, uint8_t(program_table_element(scale_steps_0238d2, step & 15)));
    set_redraw(record);
}

// A word countdown that ends at once when found at 0.
bool lifetime_ended(uint32_t record)
{
    uint16_t left = object_word(record, countdown_32);
    if (left == 0)
        return true;
    set_object_word(record, countdown_32, uint16_t(left - 1));
    return left == 1;
}

// 0x023856
void object_state_023856(uint32_t record)
{
    pulse_scale_by_steps(record);
    if (!lifetime_ended(record))
        return;
    set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) | status_2_blink));
    set_object_word(record, countdown_32, warning_frames);
    add_to_type_state(record, 1);
}

// 0x02388C
void object_state_02388c(uint32_t record)
{
    pulse_scale_by_steps(record);
    if (lifetime_ended(record))
        free_multi_part_object(record);
}

// 0x023844
void object_state_023844(uint32_t record)
{
    ride_and_settle(record);
    object_state_023856(record);
}

// 0x02387C
void object_state_02387c(uint32_t record)
{
    ride_and_settle(record);
    object_state_02388c(record);
}

// 0x023876
void object_state_023876(uint32_t record)
{
    set_object_word(record, y_speed, 0);
    set_object_word(record, y_accel, 0);
}

// 0x023926
void object_state_023926(uint32_t record)
{
    set_object_byte(record, zoom_index, uint8_t(object_byte(record, zoom_index) + 1));
    set_redraw(record);
    // quirk: a countdown found at 0 runs 256 more frames.
    if (!count_down_byte(record, countdown_74))
        return;
    set_object_byte(record, countdown_74, 16);
    add_to_type_state(record, -1);
}

// 0x023942
void object_state_023942(uint32_t record)
{
    if (count_down_byte(record, countdown_74))
        free_multi_part_object(record);
}

void settle_on_terrain(uint32_t record)
{
    if (object_byte(record, item_falling) == 0) {
        if (!probe_object_terrain(record, 0, floor_probe_dy).contact) {
            set_object_word(record, y_accel, gravity);
            set_object_byte(record, item_falling, 1);
        }
        return;
    }
    cap_fall_speed(record);
    if (!probe_object_terrain(record, 0, floor_probe_dy).contact)
        return;
    // The landing stops the item dead, without a height correction.
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    set_object_byte(record, item_falling, 0);
}

void enter_type_state_253(uint32_t record)
{
    set_object_byte(record, status_2, uint8_t(object_byte(record, status_2) & ~status_2_blink));
    set_object_byte(record, type_state, 253);
    set_object_byte(record, zoom_index, 8);
    set_object_word(record, y_speed, 128);
    set_object_byte(record, countdown_74, 32);
    set_object_byte(record, stream_flags, 0);
    set_object_byte(record, contact, 0);
    set_object_byte(record, colour_override, 63);
    set_parts_priority_normal(record);
    set_object_byte(record, draw_layer, 64);
}

// 0x023580
void object_type_023580(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x02359C, 0x023754, 14, 84, item_animation_set, floating_part_list, false});
}

// 0x0235AC
void object_type_0235ac(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x0235C8, 0x02376A, 15, 85, item_animation_set, floating_part_list, false});
}

// 0x023620
void object_type_023620(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x02363C, 0x02377E, 12, 82, item_animation_set, floating_part_list, false});
}

// 0x02364C
void object_type_02364c(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x023668, 0x023792, 13, 84, item_animation_set, floating_part_list, false});
}

// 0x023728
void object_type_023728(uint32_t state4, uint32_t record) { run_item(state4, record, member_023728); }

// 0x0235D8
void object_type_0235d8(uint32_t state4, uint32_t record)
{
    bool set_up = run_item(state4, record, member_023728);
    // The probe takes the offsets that the registers hold: after the set-up
    // what the draw-bits step left (x -1, y -17), in later frames the object
    // loop's work register and the state argument.
    int16_t dx = set_up ? -1 : int16_t(uint16_t(*cell(cell_work)));
    int16_t dy = set_up ? floor_probe_dy : int16_t(uint16_t(state4));
    // quirk: the probe and the snap also run in the frame in which the state
    // freed the item.
    object_probe_result probe = probe_object_terrain(record, dx, dy);
    if (!probe.contact || probe.code != solid_object_code)
        return;
    uint32_t solid = probe.carrier;
    uint16_t motion_x = bus_read_word(solid + carrier_motion_x, lane_both);
    uint16_t motion_y = bus_read_word(solid + carrier_motion_y, lane_both);
    uint16_t solid_x = bus_read_word(solid + x, lane_both);
    uint16_t solid_y = bus_read_word(solid + y, lane_both);
    set_object_word(record, x, uint16_t(256 * motion_x + solid_x + 24));
    set_object_word(record, y, uint16_t(256 * motion_y + solid_y - 16));
}

// 0x023678
void object_type_023678(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x023694, 0x0237BA, 14, 82, item_animation_set, floor_part_list, true});
}

// 0x0236A4
void object_type_0236a4(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x0236C0, 0x0237CE, 15, 83, item_animation_set, floor_part_list, true});
}

// 0x0236D0
void object_type_0236d0(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x0236EC, 0x0237EA, 14, 82, item_animation_set_03f67c, floor_part_list, true});
}

// 0x0236FC
void object_type_0236fc(uint32_t state4, uint32_t record)
{
    run_item(state4, record, {0x023718, 0x0237FE, 15, 83, item_animation_set_03f67c, floor_part_list, true});
}

// 0x02394C
void wait_for_hit_02394c(uint32_t head, uint32_t /*operands*/)
{
    if (!killed_or_hit(head))
        return;
    if (last_hitter_kind(head) == take_away_kind) {
        set_object_long(head, stream_table, item_animation_set);
        set_object_byte(head, pose, 26);
        set_object_byte(head, facing, 0);
        advance_program_step(head, 2);
        enter_type_state_253(head);
        return;
    }
    return_to_state_1(head);
}

bool killed_or_hit(uint32_t head)
{
    return int8_t(object_byte(head, type_state)) < 0 || (object_byte(head, contact) & 1) != 0;
}

uint8_t last_hitter_kind(uint32_t head) { return object_byte(head, struck_by) & 0x0F; }

void return_to_state_1(uint32_t head)
{
    set_object_byte(head, type_state, 1);
    set_object_byte(head, contact, 0);
    advance_program_step(head);
}
