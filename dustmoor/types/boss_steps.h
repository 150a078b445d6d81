// The steps that the bosses' type routines and mode commands share: the
// countdown byte +0x72, a field written or an animation resumed in a run of
// records of the chain, the defeat that hands the stage on to the game flow,
// and the landing probe of a falling boss.
#pragma once

#include <cstdint>

#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/stage_object_steps.h"

// The state byte +0x73 within the mode.
inline void set_state(uint32_t record, uint8_t value) { set_object_byte(record, object_field::state, value); }

// +0x72 lowered by one: true in the call in which it was 1.
inline bool count_down_72(uint32_t record) { return count_down_byte(record, object_field::countdown_72); }
// +0x16 bit 2 of the record: its animation has ended.
bool animation_has_ended(uint32_t record);

// set_byte_of_records and resume_records come from stage_object_steps.h.
// The bits ORed into, or cleared from, the byte at `offset` of the record.
void set_byte_bits(uint32_t record, uint32_t offset, uint8_t bits);
void clear_byte_bits(uint32_t record, uint32_t offset, uint8_t bits);
// The same in `count` records from `record` on.
void set_bits_of_records(uint32_t record, uint32_t count, uint32_t offset, uint8_t bits);
void clear_bits_of_records(uint32_t record, uint32_t count, uint32_t offset, uint8_t bits);
// The attack marks +0x39 bit 4 set: the part attack step may fire.
void allow_fire(uint32_t record);
// +0x28 = the angle, and +0x26 = the angle in `count` records from `record` on.
void aim_records(uint32_t record, uint32_t count, uint8_t angle);

// The nearest live rider made the target (target_nearest_player): true when
// one was found (+0x12 not 0).
bool target_live_rider(uint32_t record);

// Reads and clears bits of the attack marks +0x39: true when any was set.
bool take_signal_bits(uint32_t record, uint8_t bits);
// What the part attack step reported after an aim, read from the attack
// marks in the order the bosses test them (each bit cleared as it is read):
// the series broken off (bit 1); else nothing yet (bit 0 clear); else a shot
// with more to come (bit 4 still set) or the series' last shot.
enum class shot_report { none, broken_off, more_to_come, last_shot };
shot_report take_shot_report(uint32_t record);

// The defeat of a boss: +0x31 - 1, game_phase_step + 1, object_flag_104317
// and stage_flag_104308 = 1, then the death mode with state 0.
void hand_boss_defeat_to_flow(uint32_t record, uint8_t death_mode);
// The boss's own mode with state 0 (+0x2A = mode, +0x73 = 0).
void enter_boss_mode(uint32_t record, uint8_t mode);

// The terrain probed (x 0, y `dy`); on contact (when
// `refuse_walls`, not on a step or wall, result code 3) the y word rises by
// the probe's height step and the four speed words become 0. True on a
// landing.
bool land_on_probe(uint32_t record, int16_t dy, bool refuse_walls);
// A bounce straight up after a landing: +0x7E = gravity and the speed 1152
// along angle 0, then the landing sound 78.
void bounce_straight_up(uint32_t record);
