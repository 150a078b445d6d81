// Aiming, attack and hit-flash routines that several enemy kinds share: the
// attack choice by where the target player stands, the eight-record enemy's
// aiming and target cycle, random countdowns, facing rules, arming an attack
// record by the difficulty, and the colour flash of a hit object.
#pragma once

#include <cstdint>

// Aims at the target player and chooses: turn only, the close attack of
// variant 2, or the aimed attack.
void pick_attack_mode_toward_player(uint32_t object);
// Starts the close attack on a target on the same level, else turns the
// eight records toward it; a target that is gone or cannot be hit moves the
// pattern on.
void aim_parts_at_target_player(uint32_t object);
// The next of the four players as target and the pattern's countdown.
void cycle_attack_pattern(uint32_t object);
// The aim from the object to the target into the aiming record's +0x28; the
// leader's +0x28 becomes the direction of all eight records.
void turn_eight_parts_toward_target(uint32_t object, uint32_t aiming, uint32_t target);
// When the countdown +0x72 runs out: a new countdown, the target's direction
// nibble in the caller's direction registers (cell_direction,
// cell_direction_bits) and a facing toward the target, a random live player.
// While the choice is blocked (scrolling back, or the stay countdown run
// out) there is no target: the registers stay and the facing goes by the
// scroll or the screen half.
void retarget_on_countdown(uint32_t object);
// The facing +0x2B toward the target (or the screen's centre) while the
// first part is in state 0; the object's state becomes 0.
void choose_facing_toward_target(uint32_t object, uint32_t target);
// A new facing with a step of 16 pixels when the object stands high enough.
void face_and_step_0292a6(uint8_t facing, uint32_t object);
// Draws with the caller's result register and sets +0x32 = 23 - (rank & 15).
void set_random_countdown_by_difficulty(uint32_t object);
// +0x2B = facing and direction 64 in all eight records.
void set_facing_byte(uint8_t facing, uint32_t object);
// Mode 2, walking start.
void start_walk_mode_2(uint32_t object);
// The part's countdown and attack value for the difficulty; the attack runs.
void arm_part_attack_record(uint32_t part, uint32_t attack_record);

// Colour 29 on one record, its colour saved first while the head's flash
// countdown is 0 (so that overlapping flashes give back the colour from
// before them).
void flash_record_colour(uint32_t record, uint32_t head);
// The hit flash: colour 29 on the chain's records that take it.
void flash_part_chain_colour(uint32_t head);
// The record's colour back when its flash countdown runs out.
void end_colour_flash(uint32_t record);
// The chain's colours back when the head's flash countdown runs out, with
// the low-hit-points blink colour 30 when it is due.
void end_chain_colour_flash(uint32_t head);
