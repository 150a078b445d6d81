// Small steps that the stage obstacles, the stage event's objects and the
// bosses share: the type state counted on, byte and word countdowns and the
// fields written on several records of a chain.
#pragma once

#include <cstdint>

#include "dustmoor/objects/object_records.h"

// The type state +0x31 plus `step` (a byte, so -1 counts the death states down).
inline void add_to_type_state(uint32_t record, int8_t step)
{
    set_object_byte(record, object_field::type_state, uint8_t(object_byte(record, object_field::type_state) + step));
}

// A byte countdown lowered by one; true in the call in which it was 1.
inline bool count_down_byte(uint32_t record, uint32_t field)
{
    uint8_t before = object_byte(record, field);
    set_object_byte(record, field, uint8_t(before - 1));
    return before == 1;
}

// The same for a word countdown.
inline bool count_down_word(uint32_t record, uint32_t field)
{
    uint16_t before = object_word(record, field);
    set_object_word(record, field, uint16_t(before - 1));
    return before == 1;
}

// The byte at `field` = value in the record and the count - 1 records after it.
inline void set_byte_of_records(uint32_t record, uint32_t count, uint32_t field, uint8_t value)
{
    for (uint32_t k = 0; k < count; ++k)
        set_object_byte(record + object_record_size * k, field, value);
}

// Bit 2 of +0x16 cleared in the record and the count - 1 records after it.
inline void resume_records(uint32_t record, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
        clear_animation_ended(record + object_record_size * k);
}

// Bit 7 of +0x02 (drawn) set or cleared.
inline void set_record_drawn(uint32_t record, bool drawn)
{
    uint8_t status = object_byte(record, object_field::status);
    set_object_byte(record, object_field::status, drawn ? uint8_t(status | 0x80) : uint8_t(status & 0x7F));
}

// The usual set-up of the obstacles and swinging objects: the animation set
// 0x038F64, the pose (with +0x16 = 0), the sprite-order group of the record
// and the count - 1 records after it, and the part chain from the list.
void set_up_stage_object(uint32_t record, uint8_t pose, uint32_t count, uint8_t group, uint32_t part_list);

// The object is left of the picture's right edge plus `bound`: the x word
// with the wide picture's left margin below the bound with both margins,
// compared as unsigned 16-bit sums (the margins are 0 in the arcade edition).
bool x_left_of_screen_bound(uint32_t record, uint16_t bound);
