// The steps that carry the behaviour tables' jumpers, leapers and hoppers
// through the air and put them down: the fall steps (cap the fall, stop at a
// step ahead, land on the floor and go on to the next state), the landing
// steps that choose the next mode by the floor, and the falling steps of the
// objects with parts. Each takes the object and its probe record for the
// frame (the ground point and the look-ahead point).
//
// A landing adds the probe's height step to the y word, stops the object
// (the four speed words 0) and advances the state +0x73.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// Lands on the floor at the ground point; a step (result 3) is landed on
// only when the point 8 lower is not in the step too.
void land_unless_step(uint32_t record, const motion_probe_record& probe);
// The fall steps: while falling, a step ahead stops the x speed and the
// object lands as land_unless_step does. The members with the stage-4 floor
// line put an object falling below height 16 in stage 4 into mode 32.
void step_when_falling(uint32_t record, const motion_probe_record& probe);
// At rest (y speed 0) gravity starts when there is none.
void fall_step_starting_gravity(uint32_t record, const motion_probe_record& probe);
// A landing marks the third record (its +0x02 bit 6).
void fall_step_marking_part(uint32_t record, const motion_probe_record& probe);
// Also at rest, the animation-ended bit cleared first; results 3 and 6
// both rechecked 8 lower; with and without the mark.
void fall_step_3_6_marking_part(uint32_t record, const motion_probe_record& probe);
void fall_step_3_6(uint32_t record, const motion_probe_record& probe);
// An object below stage 4's floor line: y 16 on the second scroll pair, no
// contacts, the hit byte by its facing direction, mode 32 and stopped.
void die_below_height_16(uint32_t record);

// The landing steps by the floor at the ground point: mode 7 on the floor
// (6 without floor or on result 5); or mode 14, 15 or 38 (7 without floor,
// result 5 probing again next frame).
void land_or_fall_step(uint32_t record, const motion_probe_record& probe);
void land_into_mode_14_or_15(uint32_t record, const motion_probe_record& probe);
// The same after the priority step at the ground point.
void land_into_mode_14_or_15_step(uint32_t record, const motion_probe_record& probe);
// The priority step, then settle_on_landing at the ground point.
void settle_on_landing_step(uint32_t record, const motion_probe_record& probe);
// Lands on anything 24 above the object at the ground point's x (result 5
// too); the animation-ended bit of the object and its second record cleared.
void land_and_next_state_with_part(uint32_t record, const motion_probe_record& probe);

// The falling steps with parts. While rising: the normal priority; while
// falling: the sort byte +0x06 8 on three records, and on the floor a
// landing with the animation bits of two records cleared.
void airborne_fall_step_with_parts(uint32_t record, const motion_probe_record& probe);
void airborne_fall_step_with_parts_2(uint32_t record, const motion_probe_record& probe);
// Falls through every floor until the y word's 16-pixel band lies below the
// height mark (byte +0x74), then lands with the sort byte 0x20 on three
// records.
void fall_and_land_below_mark(uint32_t record, const motion_probe_record& probe);
void fall_and_land_below_mark_2(uint32_t record, const motion_probe_record& probe);
// Lands with the sort byte 8 on the object.
void fall_and_land_sort_8(uint32_t record, const motion_probe_record& probe);
// Lands with the animation bits of two records cleared and the sort byte
// 0x20 on three.
void fall_and_land_sort_32(uint32_t record, const motion_probe_record& probe);

// The priority step, then on a floor at the ground point (not result 5) the
// next state, the height step, the landing pose and the sort byte 16; without
// one, `no_floor` (the family's mode-7 setter).
void land_with_pose(uint32_t record, const motion_probe_record& probe, uint8_t landing_pose,
                    void (*no_floor)(uint32_t));
