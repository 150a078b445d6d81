/*
 * Puts object records into a new mode at state 0, and moves a state or sub-state on at an
 * animation's end or a fall. The plain switches funnel through switch_mode_and_stop, so a change
 * there reaches all of them; the level form of mode 7 writes mode and state itself to keep the
 * speeds. Mode 32 has two ways in: one is unconditional and first settles height and contacts, the
 * other tests the kill bit in the status and tells its caller whether it switched.
 */
#include "dustmoor/objects/mode_setters.h"

#include <initializer_list>

#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t status_second_scroll = 0x20;
constexpr uint8_t status_placed_from_position = 0x40;
constexpr uint8_t mode_dying = 32;

bool faces_left(uint32_t record) { return (object_byte(record, angle) & 0x80) != 0; }

} // namespace

void switch_mode_and_stop(uint32_t record, uint8_t new_mode)
{
    set_object_byte(record, mode, new_mode);
    set_object_byte(record, state, 0);
    clear_speeds(record);
}

void switch_to_mode_1(uint32_t record) { switch_mode_and_stop(record, 1); }
void switch_to_mode_2(uint32_t record) { switch_mode_and_stop(record, 2); }
void switch_to_mode_5(uint32_t record) { switch_mode_and_stop(record, 5); }
void switch_to_mode_6(uint32_t record) { switch_mode_and_stop(record, 6); }
void switch_to_mode_7(uint32_t record) { switch_mode_and_stop(record, 7); }
void switch_to_mode_14(uint32_t record) { switch_mode_and_stop(record, 14); }
void switch_to_mode_15(uint32_t record) { switch_mode_and_stop(record, 15); }
void switch_to_mode_17(uint32_t record) { switch_mode_and_stop(record, 17); }
void switch_to_mode_38(uint32_t record) { switch_mode_and_stop(record, 38); }

void switch_to_mode_4_if_angle_bit7_else_3(uint32_t record)
{
    switch_mode_and_stop(record, faces_left(record) ? 4 : 3);
}

void switch_to_mode_3_if_angle_bit7_else_4(uint32_t record)
{
    switch_mode_and_stop(record, faces_left(record) ? 3 : 4);
}

void switch_to_mode_7_level(uint32_t record)
{
    set_object_byte(record, mode, 7);
    set_object_byte(record, state, 0);
    // Bit 7, the left half of the circle, survives and 0x40 makes the angle level: 0x1A becomes
    // 0x40 and 0x9A becomes 0xC0.
    uint8_t level = uint8_t((object_byte(record, angle) & 0x80) | 0x40);
    set_object_byte(record, angle, level);
    set_object_byte(record + 0x80, angle, level);
    set_object_byte(record + 0x100, angle, level);
}

void switch_to_mode_32_on_ground(uint32_t record)
{
    set_object_word(record, y, 16);
    set_object_byte(record, status, uint8_t(object_byte(record, status) | status_second_scroll));
    // Drops the upper two contact bits here and the lower four of contact_2 below; the other bits
    // of both bytes stay.
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & 0x3F));
    set_object_byte(record, contact_2, uint8_t(object_byte(record, contact_2) & 0xF0));
    // Built from the angle without changing it: bits 1-3 go and bit 0 is forced on, so 0xC6 gives
    // 0xC1.
    set_object_byte(record, struck_by, uint8_t((object_byte(record, angle) & 0xF1) | 1));
    switch_mode_and_stop(record, mode_dying);
}

bool enter_dying_if_killed(uint32_t record)
{
    // The kill bit is not cleared here, so a call made while it is still set starts mode 32 again
    // from state 0.
    if ((object_byte(record, status) & status_killed) == 0)
        return false;
    switch_mode_and_stop(record, mode_dying);
    set_object_byte(record, sub_state, 0);
    // quirk: the two records after the head are marked whatever they hold,
    // also when the object's chain is shorter.
    for (uint32_t r : {record, record + 0x80, record + 0x100})
        set_object_byte(r, status, uint8_t(object_byte(r, status) | status_placed_from_position));
    return true;
}

void set_substate_6_on_anim_end(uint32_t record)
{
    if (object_byte(record, stream_flags) & stream_flag_animation_ended)
        set_object_byte(record, sub_state, 6);
}

void advance_substate_on_anim_end(uint32_t record)
{
    // The ended flag stays set, so another call before it is cleared moves the sub-state on once
    // more.
    if ((object_byte(record, stream_flags) & stream_flag_animation_ended) == 0)
        return;
    set_object_byte(record, sub_state, uint8_t(object_byte(record, sub_state) + 1));
    set_object_byte(record, signal_bits, uint8_t(object_byte(record, signal_bits) | 0x10));
}

void next_state_when_falling(uint32_t record)
{
    set_parts_priority_normal(record);
    // Negative is downward; a speed of 0, the top of a jump, still counts as not falling.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    set_object_byte(record, state, uint8_t(object_byte(record, state) + 1));
    for (uint32_t r : {record, record + 0x80})
        clear_animation_ended(r);
}
