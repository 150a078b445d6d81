// The swinging objects: two fliers that slide in from the right and then fly
// a figure of eight of two climbs and two circular arcs about their anchor,
// and a standing one; all three grow to full scale and end when the stage's
// special object reaches its type state 5, the fliers turning on the
// picture's shadow bits as they go.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_flash.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t swinging_part_list = 0x0275F8;
constexpr uint8_t swinging_pose = 51;
constexpr uint8_t both_mirror_bits = 3;
constexpr uint16_t climb_speed = 512;
constexpr uint16_t climb_speed_left = 0xFE00;
constexpr uint16_t climb_top = 172;
constexpr int16_t arc_speed = 0x1800;
constexpr int16_t arc_centre_dx = 32;
constexpr uint8_t arc_step = 4;
constexpr uint8_t left_arc_start = 41;
constexpr uint8_t left_arc_end = 87;
constexpr uint8_t right_arc_start = 215;
constexpr uint8_t right_arc_end = 169;
constexpr uint32_t port_1c0300 = 0x1C0300;
constexpr uint32_t port_1c0200 = 0x1C0200;

// The special object is in its type state 5; with no special object the end
// test is skipped.
bool special_object_in_state_5()
{
    uint32_t special = read_work_long(script_pointer_106158);
    return special != 0 && object_byte(special, type_state) == 5;
}

// The shadow copy takes the bits and the whole copy goes to the port.
void or_into_port(uint32_t shadow, uint32_t port, uint8_t bits)
{
    uint8_t value = uint8_t(read_work_byte(shadow) | bits);
    write_work_byte(shadow, value);
    bus_write_word(port, value, lane_low);
}

void set_up_swinging_flier(uint32_t record, uint8_t slide_frames, uint8_t left_first)
{
    set_object_word(record, x, 288);
    set_object_byte(record, swing_slide_frames, slide_frames);
    set_object_byte(record, swing_first_direction, left_first);
    set_up_swinging_object(record);
}

void run_swinging_flier(uint32_t state4, uint32_t record, uint8_t slide_frames, uint8_t left_first)
{
    switch (int16_t(state4)) {
    case 0: set_up_swinging_flier(record, slide_frames, left_first); return;
    case 4: wait_then_start_swing(record); return;
    case 8: swing_until_event_state_5(record); return;
    default: return;
    }
}

void grow_scale(uint32_t record)
{
    set_object_byte(record, zoom_index, uint8_t(object_byte(record, zoom_index) + 2));
    set_object_byte(record, stream_flags, uint8_t(object_byte(record, stream_flags) | 0x01));
}

// One step along an arc: the angle moved by `step` (modulo 256) and, from
// snap_low to snap_high, snapped to the end angle `end`; the position on the
// circle of radius 24 about (anchor x + centre_dx, anchor y); at the end the
// climb starts with the x speed given.
void step_along_arc(uint32_t record, uint8_t step, uint8_t snap_low, uint8_t snap_high, uint8_t end,
                    int16_t centre_dx, uint16_t end_x_speed, uint8_t end_phase)
{
    uint8_t a = uint8_t(object_byte(record, angle) + step);
    if (a >= snap_low && a <= snap_high)
        a = end;
    set_object_byte(record, angle, a);
    velocity_components v = velocity_from_angle(a, arc_speed);
    uint32_t centre_x = uint16_t(object_word(record, swing_anchor_x) + centre_dx);
    uint32_t centre_y = object_word(record, swing_anchor_y);
    set_object_long(record, x, (centre_x << 16) + uint32_t(int32_t(int16_t(v.x)) * 256));
    set_object_long(record, y, (centre_y << 16) + uint32_t(int32_t(int16_t(v.y)) * 256));
    if (a != end)
        return;
    set_object_byte(record, swing_phase, end_phase);
    set_object_word(record, x_fraction, 0);
    set_object_word(record, y_fraction, 0);
    set_object_word(record, y_speed, climb_speed);
    set_object_word(record, x_speed, end_x_speed);
}

} // namespace

// 0x02756C
void object_type_02756c(uint32_t state4, uint32_t record) { run_swinging_flier(state4, record, 26, 1); }

// 0x027584
void object_type_027584(uint32_t state4, uint32_t record) { run_swinging_flier(state4, record, 6, 0); }

// 0x0277E2
void object_type_0277e2(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) != 0) {
        grow_until_event_state_5(record);
        return;
    }
    set_up_stage_object(record, swinging_pose, 1, 64, swinging_part_list);
    set_object_byte(record, sprite_attributes, both_mirror_bits);
    add_to_type_state(record, 1);
}

void set_up_swinging_object(uint32_t record)
{
    set_up_stage_object(record, swinging_pose, 1, 64, swinging_part_list);
    set_object_word(record, y, 160);
    set_object_byte(record, sprite_attributes, both_mirror_bits);
    set_object_word(record, x_speed, climb_speed_left);
    add_to_type_state(record, 1);
}

void grow_scale_to_40(uint32_t record)
{
    if (object_byte(record, zoom_index) < 40)
        grow_scale(record);
}

void grow_until_event_state_5(uint32_t record)
{
    if (special_object_in_state_5()) {
        free_multi_part_object(record);
        return;
    }
    if (object_byte(record, zoom_index) <= 31)
        grow_scale(record);
}

void wait_then_start_swing(uint32_t record)
{
    grow_scale_to_40(record);
    if (!count_down_byte(record, swing_slide_frames))
        return;
    add_to_type_state(record, 1);
    set_object_word(record, y_speed, climb_speed);
    bool right_first = object_byte(record, swing_first_direction) == 0;
    set_object_word(record, x_speed, right_first ? climb_speed : climb_speed_left);
    set_object_byte(record, swing_phase, right_first ? 2 : 0);
    set_object_word(record, swing_anchor_x, object_word(record, x));
    set_object_word(record, swing_anchor_y, object_word(record, y));
}

void swing_until_event_state_5(uint32_t record)
{
    swing_step(record);
    if (!special_object_in_state_5()) {
        grow_scale_to_40(record);
        return;
    }
    // quirk: the shadow bits are never cleared here; every flier alive at the
    // event's end ORs them in again.
    or_into_port(port_1c0300_shadow, port_1c0300, 0x70);
    or_into_port(port_1c0200_shadow, port_1c0200, 0x10);
    free_multi_part_object(record);
}

void swing_step(uint32_t record)
{
    uint8_t phase = object_byte(record, swing_phase);
    switch (phase) {
    case 0:
    case 2:
        // quirk: an unsigned test, so a y word above 0x7FFF counts as the top.
        if (object_word(record, y) < climb_top)
            return;
        set_object_byte(record, angle, phase == 0 ? left_arc_start : right_arc_start);
        set_object_word(record, x_accel, 0);
        set_object_word(record, x_speed, 0);
        set_object_word(record, y_accel, 0);
        set_object_word(record, y_speed, 0);
        set_object_byte(record, swing_phase, uint8_t(phase + 1));
        return;
    case 1: circle_left_of_anchor(record); return;
    case 3: circle_right_of_anchor(record); return;
    default: return;
    }
}

void circle_left_of_anchor(uint32_t record)
{
    step_along_arc(record, uint8_t(-arc_step), 78, 86, left_arc_end, -arc_centre_dx, climb_speed, 2);
}

void circle_right_of_anchor(uint32_t record)
{
    step_along_arc(record, arc_step, 169, 177, right_arc_end, arc_centre_dx, climb_speed_left, 0);
}
