// Small steps that the mode handlers of engine 0x04b894 share: the height
// step, the state advance, the direction of a chain's records and the
// landing table.
#pragma once

#include <cstdint>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/random_numbers.h"

namespace motion_04b894 {

constexpr uint8_t leftward_bit = 0x80;
constexpr uint16_t gravity = 0xFFC0;
// The bits of +0x39 that the attack runner and the shooters pass: a shot
// fired, the attack broken off, the fire request.
constexpr uint8_t signal_shot = 0x01;
constexpr uint8_t signal_broken_off = 0x02;
constexpr uint8_t signal_fire = 0x10;
// The type whose chain has a fourth record that turns with the others.
constexpr int8_t four_record_type = 0x31;

inline bool leftward(uint32_t record) { return (object_byte(record, object_field::angle) & leftward_bit) != 0; }

// The angle as it is, or mirrored (256 - angle) while the object moves leftward.
inline uint8_t mirrored_if_leftward(uint32_t record, uint8_t angle)
{
    return leftward(record) ? uint8_t(0 - angle) : angle;
}

// y word += the probe's height step.
inline void raise_y(uint32_t record, int16_t depth)
{
    set_object_word(record, object_field::y, uint16_t(object_word(record, object_field::y) + depth));
}

inline void advance_state(uint32_t record)
{
    set_object_byte(record, object_field::state, uint8_t(object_byte(record, object_field::state) + 1));
}

inline bool animation_ended(uint32_t record)
{
    return (object_byte(record, object_field::stream_flags) & stream_flag_animation_ended) != 0;
}

// Bit 2 of +0x16 cleared in the object and its second record.
inline void clear_animation_ended_of_two(uint32_t record)
{
    clear_animation_ended(record);
    clear_animation_ended(record + object_record_size);
}

// The byte at `offset` in the object and its second and third records.
inline void set_byte_of_three(uint32_t record, uint32_t offset, uint8_t value)
{
    for (uint32_t k = 0; k < 3; ++k)
        set_object_byte(record + k * object_record_size, offset, value);
}

// The same, and in the fourth record of a type-0x31 object.
inline void set_byte_of_chain(uint32_t record, uint32_t offset, uint8_t value)
{
    set_byte_of_three(record, offset, value);
    if (int8_t(object_byte(record, object_field::type)) == four_record_type)
        set_object_byte(record + 3 * object_record_size, offset, value);
}

// A type-0x31 object's fourth record takes the object's direction.
inline void copy_direction_to_fourth_record(uint32_t record)
{
    if (int8_t(object_byte(record, object_field::type)) == four_record_type)
        set_object_byte(record + 3 * object_record_size, object_field::angle,
                        object_byte(record, object_field::angle));
}

inline object_probe_result probe_ground(uint32_t record, const motion_probe_record& probe)
{
    return probe_object_terrain(record, probe.ground_x_offset, probe.ground_y_offset);
}

inline object_probe_result probe_ahead(uint32_t record, const motion_probe_record& probe, int16_t raise = 0)
{
    return probe_object_terrain(record, probe.ahead_x_offset, int16_t(probe.ahead_y_offset + raise));
}

// A random countdown, (random low byte >> shift) + base; the draw takes the
// result cell as it stands.
inline uint8_t random_count(uint8_t shift, uint8_t base)
{
    return uint8_t((uint8_t(draw_random_number(cell(cell_result))) >> shift) + base);
}

inline void set_sub_state(uint32_t record, uint8_t value)
{
    set_object_byte(record, object_field::sub_state, value);
}

// The bit of +0x39 read and cleared: whether it was set.
inline bool take_signal(uint32_t record, uint8_t bit)
{
    uint8_t bits = object_byte(record, object_field::signal_bits);
    set_object_byte(record, object_field::signal_bits, uint8_t(bits & ~bit));
    return (bits & bit) != 0;
}

// The wait before an aim: the countdown +0x72 counted down (its last count
// goes on at once), then the animation's end. True once both are over.
inline bool aim_wait_over(uint32_t record)
{
    uint8_t wait = object_byte(record, object_field::countdown_72);
    if (wait != 0) {
        set_object_byte(record, object_field::countdown_72, uint8_t(wait - 1));
        if (wait != 1)
            return false;
    }
    return animation_ended(record);
}

// The ground point probed; without contact the object falls by `fall`
// (mode 7 unless a handler says otherwise).
inline object_probe_result probe_ground_or_fall(uint32_t record, const motion_probe_record& probe,
                                                void (*fall)(uint32_t) = switch_to_mode_7)
{
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact)
        fall(record);
    return ground;
}

// Result 5 at the low point (ground x, 37): up by the height step into the
// slow walk of mode 17. True then.
inline bool take_slow_ground_at_low_point(uint32_t record, const motion_probe_record& probe)
{
    object_probe_result low = probe_object_terrain(record, probe.ground_x_offset, 37);
    if (!low.contact || low.code != 5)
        return false;
    raise_y(record, low.depth);
    switch_to_mode_17(record);
    return true;
}

inline bool is_step(const object_probe_result& probe) { return probe.code == 3 || probe.code == 6; }

} // namespace motion_04b894
