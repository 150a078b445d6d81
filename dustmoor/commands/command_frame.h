// The frame that every mode command follows. A mode command is an
// object-program command that runs once a frame while the program stands on
// it and never advances the program step: it switches on the head's mode
// byte +0x2A and, within a mode, on the state byte +0x73 (0 = the mode's
// set-up); a mode or state outside its list does nothing and the record keeps
// its fields.
//
// The shared steps come from the bosses' steps (dustmoor/types/boss_steps.h),
// which the bosses' type routines use too:
// - count_down_72: +0x72 lowered by one (modulo 256); it acts in the call in
//   which the value before was 1, so a count of n ends in the n-th call and
//   one found at 0 lasts 256 calls;
// - animation_has_ended: +0x16 bit 2 of a record;
// - resume_records: +0x16 bit 2 cleared in a run of records of the chain;
// - enter_boss_mode: entering mode m writes m to +0x2A and 0 to +0x73, and
//   the new mode runs its state 0 in the next frame.
// Pose requests are set_object_pose (dustmoor/objects/object_records.h).
#pragma once

#include <cstdint>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/boss_steps.h"
#include "runtime/src/ram_access.h"

// The state byte +0x73 within the mode: set_state (boss_steps.h), and the
// next state, +0x73 plus one (modulo 256).
inline void next_state(uint32_t record) { set_state(record, uint8_t(object_byte(record, object_field::state) + 1)); }

// The word countdown +0x34 lowered by one (modulo 65536): true in the call
// in which it was 1.
inline bool count_down_34(uint32_t record)
{
    uint16_t before = object_word(record, object_field::countdown_34);
    set_object_word(record, object_field::countdown_34, uint16_t(before - 1));
    return before == 1;
}

// Part k of an object: the record k × 0x80 after its head (part 0 the head).
constexpr uint32_t part_record(uint32_t head, uint32_t k) { return head + object_record_size * k; }

// Part k has ended its animation: +0x16 bit 2 of its record.
inline bool part_animation_has_ended(uint32_t head, uint32_t k) { return animation_has_ended(part_record(head, k)); }

// The x speed +0x78 = `speed` in the facing direction: negated while +0x2B
// is not 0 (facing left).
void set_x_speed_by_facing(uint32_t record, uint16_t speed);

// Whether the object stands at or beyond the screen side that `facing`
// names, with x the x word and every sum and comparison unsigned 16-bit:
// facing left (not 0), x + left margin <= 143; facing right, x + left margin
// >= both margins + 368 (the margins are 0 in the arcade edition).
bool is_past_screen_side(uint8_t facing, uint32_t record);
