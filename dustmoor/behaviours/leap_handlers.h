// The behaviour tables' leap handlers and their steps.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>
#include <utility>

#include "dustmoor/motion/motion_probe.h"

void leap_behaviour_01c35a(uint32_t record, motion_probe_record& probe);
void leap_behaviour_01f2f2(uint32_t record, motion_probe_record& probe);
void behaviour_01f4be(uint32_t record, motion_probe_record& probe);
void behaviour_01f55e(uint32_t record, motion_probe_record& probe);

// The leap's probe x offsets moved by the facing: the ground x one pixel
// and the look-ahead x 31 pixels back toward the object (ground, ahead).
std::pair<int16_t, int16_t> probe_point_by_facing(uint32_t record, int16_t ground_x, int16_t ahead_x);
// The leap in the air at the moved point: riding a carrier, the fall
// capped, pose 9 while falling, a step ahead stopping the x speed, and the
// landing with pose 10 (byte +0x43 = 14) or 11.
void leap_airborne_step(uint32_t record, const motion_probe_record& probe);
// Landed: riding a carrier; at the animation's end the object program's
// next step, sub-state 0 and the sort byte 8.
void leap_landed_step(uint32_t record, const motion_probe_record& probe);
// On a floor (not result 5) the next state, the height step, a pose and a
// launch under gravity; else mode 7: pose 7 and launch_leap; pose 15 at
// angle 8 and 1600; pose 8 at angle 16 and 1600 in stage 5 once every rider
// has boarded the carrier, else angle 12 and 896. Mirrored facing left.
void land_then_leap(uint32_t record, const motion_probe_record& probe);
void land_then_leap_1600(uint32_t record, const motion_probe_record& probe);
void land_then_hop(uint32_t record, const motion_probe_record& probe);
