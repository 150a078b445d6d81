// Field access of a player_block by the names of dustmoor/memory/player_block.h:
// a name at 0x80 or more lies in the record after the one given (the
// auxiliary record of a body), so every access goes through the checked
// accessors of the record that holds the field.
#pragma once

#include <cstdint>

#include "dustmoor/memory/player_block.h"
#include "dustmoor/objects/object_records.h"

constexpr uint32_t player_field_record(uint32_t body, uint32_t field) { return body + (field & ~0x7Fu); }
constexpr uint32_t player_field_offset(uint32_t field) { return field & 0x7Fu; }

inline uint8_t player_byte(uint32_t body, uint32_t field)
{
    return object_byte(player_field_record(body, field), player_field_offset(field));
}
inline uint16_t player_word(uint32_t body, uint32_t field)
{
    return object_word(player_field_record(body, field), player_field_offset(field));
}
inline uint32_t player_long(uint32_t body, uint32_t field)
{
    return object_long(player_field_record(body, field), player_field_offset(field));
}
inline void set_player_byte(uint32_t body, uint32_t field, uint8_t value)
{
    set_object_byte(player_field_record(body, field), player_field_offset(field), value);
}
inline void set_player_word(uint32_t body, uint32_t field, uint16_t value)
{
    set_object_word(player_field_record(body, field), player_field_offset(field), value);
}
inline void set_player_long(uint32_t body, uint32_t field, uint32_t value)
{
    set_object_long(player_field_record(body, field), player_field_offset(field), value);
}
inline int16_t player_signed_word(uint32_t body, uint32_t field) { return int16_t(player_word(body, field)); }
inline bool player_facing_left(uint32_t body) { return (player_byte(body, player_flip) & player_flip_left) != 0; }

inline uint16_t player_status(uint32_t body) { return player_word(body, player_status_word); }
inline void set_player_status(uint32_t body, uint16_t value) { set_player_word(body, player_status_word, value); }
inline void or_status(uint32_t body, uint16_t bits) { set_player_status(body, uint16_t(player_status(body) | bits)); }
inline void and_status(uint32_t body, uint16_t mask) { set_player_status(body, uint16_t(player_status(body) & mask)); }
// The stance bits: the status word's low byte.
inline uint8_t stance_bits(uint32_t body) { return uint8_t(player_status(body)); }
// Actions 1-3 aim.
inline bool action_is_aiming(uint32_t body)
{
    const uint8_t action = player_byte(body, player_action);
    return action >= 1 && action <= 3;
}
inline void next_action(uint32_t body) { set_player_byte(body, player_action, uint8_t(player_byte(body, player_action) + 1)); }
inline uint16_t player_contact(uint32_t body) { return player_word(body, player_contact_word); }
inline void set_player_contact(uint32_t body, uint16_t value) { set_player_word(body, player_contact_word, value); }

// Subtracts 1 from the byte `field`; true in the frame in which it passes from 1 to 0.
// quirk: a count of 0 wraps to 255 and runs on.
inline bool count_down_player_byte(uint32_t body, uint32_t field)
{
    const uint8_t count = player_byte(body, field);
    set_player_byte(body, field, uint8_t(count - 1));
    return count == 1;
}
// Adds `by` to the state byte (8 bits, wrapping).
inline void advance_player_state(uint32_t body, uint8_t by = 1)
{
    set_player_byte(body, player_state, uint8_t(player_byte(body, player_state) + by));
}

// Status-word bits the rider routines test by name.
constexpr uint16_t status_crouching = 0x0001;
constexpr uint16_t status_airborne = 0x0002;
constexpr uint16_t status_riding = 0x0008;
constexpr uint16_t status_on_platform = 0x0040;
constexpr uint16_t status_falling = 0x0400;
constexpr uint16_t status_out_of_control = 0x8000;
// Contact-word bits.
constexpr uint16_t contact_wall_right = 0x0010;
constexpr uint16_t contact_wall_left = 0x0020;
constexpr uint16_t contact_ground = 0x0040;
constexpr uint16_t contact_carried = 0x1000;
constexpr uint16_t contact_pushed = 0x2000;
constexpr uint16_t contact_right_edge = 0x4000;
constexpr uint16_t contact_left_edge = 0x8000;
