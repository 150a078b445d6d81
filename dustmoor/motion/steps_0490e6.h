// Small steps that the mode handlers of engine 0x0490e6 share, beside those
// of engine 0x04b894 (steps_04b894.h): the per-frame draw steps at the ground
// point, the sort byte of the chain and the landing and walking tables.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/part_priority.h"

namespace motion_0490e6 {

// The long +0x40 holds the carried object's 68000 address.
constexpr uint32_t address_mask = 0xFFFFFF;
// The y offset of the dying flights' probe point.
constexpr int16_t flight_probe_y = -24;
// Bit 6 of a third record's +0x02: its sprite words no longer follow the scroll.
constexpr uint8_t status_no_scroll = 0x40;

inline void priority_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}

inline void draw_bits_step(uint32_t record, const motion_probe_record& probe)
{
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
}

// The sort byte +0x06 of the object and its second and third records.
inline void set_sort_of_three(uint32_t record, uint8_t sort)
{
    motion_04b894::set_byte_of_three(record, object_field::draw_layer, sort);
}

// The object it carries (0 none).
inline uint32_t carried_object(uint32_t record) { return object_long(record, object_field::type_data) & address_mask; }

// The set-up of a standing or launching state: on the floor that the ground
// probe found the state advances, the object stands on it and takes the pose;
// true then. Without a floor it falls by `fall`.
inline bool land_and_pose(uint32_t record, const object_probe_result& ground, uint8_t pose,
                          void (*fall)(uint32_t) = switch_to_mode_7)
{
    if (!ground.contact) {
        fall(record);
        return false;
    }
    motion_04b894::advance_state(record);
    motion_04b894::raise_y(record, ground.depth);
    set_object_pose(record, pose);
    return true;
}

// The same on a probe of the ground point.
inline bool land_and_pose(uint32_t record, const motion_probe_record& probe, uint8_t pose,
                          void (*fall)(uint32_t) = switch_to_mode_7)
{
    return land_and_pose(record, motion_04b894::probe_ground(record, probe), pose, fall);
}

// The front probe of a level walker: no ground ahead, the hop off the edge
// (mode 6); a step ahead (result 3): up by its height step, then `at_step`.
// True when it acted.
inline bool hop_or_step_ahead(uint32_t record, const motion_probe_record& probe,
                              void (*at_step)(uint32_t, const motion_probe_record&))
{
    object_probe_result ahead = motion_04b894::probe_ahead(record, probe);
    if (!ahead.contact) {
        switch_to_mode_6(record);
        return true;
    }
    if (ahead.code != 3)
        return false;
    motion_04b894::raise_y(record, ahead.depth);
    at_step(record, probe);
    return true;
}

// A falling object lands on the `ground` found at its ground point, unless
// that is a step (result 3) with a step 8 lower too (the point is inside a
// wall): stood on it, stopped, the next state, and for a jump the third
// record marked (bit 6 of +0x02: its sprite words no longer follow the
// scroll). True when it landed.
inline bool land_unless_inside_wall(uint32_t record, const motion_probe_record& probe,
                                    const object_probe_result& ground, bool marks_third_record)
{
    if (ground.code == 3) {
        object_probe_result lower =
            probe_object_terrain(record, probe.ground_x_offset, int16_t(probe.ground_y_offset - 8));
        if (lower.contact && lower.code == 3)
            return false;
    }
    motion_04b894::raise_y(record, ground.depth);
    clear_speeds(record);
    motion_04b894::advance_state(record);
    if (marks_third_record) {
        uint32_t third = record + 2 * object_record_size;
        uint8_t bits = object_byte(third, object_field::status);
        set_object_byte(third, object_field::status, uint8_t(bits | status_no_scroll));
    }
    return true;
}

// A fall from rest: the next state, pose 7, the x motion and the y speed 0
// and gravity.
inline void start_fall_from_rest(uint32_t record)
{
    motion_04b894::advance_state(record);
    set_object_pose(record, 7);
    set_object_word(record, object_field::x_accel, 0);
    set_object_word(record, object_field::x_speed, 0);
    set_object_word(record, object_field::y_speed, 0);
    set_object_word(record, object_field::y_accel, motion_04b894::gravity);
}

// The end of a landing: the landed mode by the result under the ground point
// (15 on result 4, 38 on 8, else 14); above 15 the state stays and probes again.
inline void land_by_result(uint32_t record, uint8_t code)
{
    switch (code) {
    case 4: switch_to_mode_15(record); break;
    case 8: switch_to_mode_38(record); break;
    default:
        if (code <= 15)
            switch_to_mode_14(record);
        break;
    }
}

// A standing object walks on by the ground's result: the slope walk that fits,
// result-4 ground, a carrier or level ground; a step (result 3) runs
// `at_step`; results 5, 6 and above 15 leave the state as it is.
inline void walk_by_result(uint32_t record, const motion_probe_record& probe, uint8_t code,
                           void (*at_step)(uint32_t, const motion_probe_record&))
{
    switch (code) {
    case 1: switch_to_mode_4_if_angle_bit7_else_3(record); break;
    case 2: switch_to_mode_3_if_angle_bit7_else_4(record); break;
    case 3: at_step(record, probe); break;
    case 4: switch_to_mode_2(record); break;
    case 5: case 6: break;
    case 8: switch_to_mode_38(record); break;
    default:
        if (code <= 15)
            switch_to_mode_1(record);
        break;
    }
}

} // namespace motion_0490e6
