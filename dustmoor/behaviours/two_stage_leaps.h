// The behaviour tables' two-stage leaps with parts: land with a pose, rise
// without gravity until a floor lies within 56 above, fall back onto it,
// jump up under gravity, land and walk off by the terrain. Each handler
// takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void leap_behaviour_01d894(uint32_t record, motion_probe_record& probe);
void leap_behaviour_01dade(uint32_t record, motion_probe_record& probe);
void behaviour_01f6de(uint32_t record, motion_probe_record& probe);
void behaviour_01f930(uint32_t record, motion_probe_record& probe);

// The states' steps, one of each pair kept by each table (the `_2` ones by
// table 0x01E9FA). State 0: on a floor (not result 5) the next state, the
// height step, pose 10 (16) and the sort byte 16; else mode 7.
void leap_land_pose_10(uint32_t record, const motion_probe_record& probe);
void leap_land_pose_16(uint32_t record, const motion_probe_record& probe);
void leap_land_pose_10_2(uint32_t record, const motion_probe_record& probe);
void leap_land_pose_16_2(uint32_t record, const motion_probe_record& probe);
// State 1: on the floor, at the animation's end, straight up at 1152
// without gravity; without a floor mode 7 and the third record marked dying.
void launch_after_animation(uint32_t record, const motion_probe_record& probe);
void launch_after_animation_2(uint32_t record, const motion_probe_record& probe);
// State 2 of table 0x01E9FA: move_until_floor_within_56.
void move_until_floor_within_56_2(uint32_t record, const motion_probe_record& probe);
// State 5: at the animation's end straight up at 1216 under gravity.
void launch_up_1216_after_animation(uint32_t record, const motion_probe_record& probe);
void launch_up_1216_after_animation_2(uint32_t record, const motion_probe_record& probe);
