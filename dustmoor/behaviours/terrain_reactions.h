// The steps that hand a landed or standing object of the behaviour tables
// on to its next mode by the floor under its ground point, once its landing
// animation has run, and two standing steps that end in mode 0. Each takes
// the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// The floor's mode: slopes 3 or 4 by the facing, result 4 mode 2, result 5
// or no floor mode 7, result 6 nothing (the probe repeats), result 8 mode
// 38, the others up to 15 mode 1. A step (result 3): handle_step_ahead;
// set_behaviour_jump_mode; turn_or_fall_at_step_ahead; mode 5. The
// `_after_animation` steps run the priority step first and, on contact,
// wait for the animation's end; the `_2` steps ride a result-10 carrier
// (mode 11) or walk off it (mode 1).
void apply_terrain_result(uint32_t record, const motion_probe_record& probe);
void apply_terrain_result_after_animation(uint32_t record, const motion_probe_record& probe);
void apply_terrain_result_2(uint32_t record, const motion_probe_record& probe);
void apply_terrain_result_after_animation_2(uint32_t record, const motion_probe_record& probe);
// Rides a carrier of result 11 or 12 while the animation runs; then the
// slopes 3 or 2 by the facing, a step turn_at_step_ahead, result 5 or no
// floor a drop (mode 6), the others up to 15 mode 1.
void walk_by_terrain_after_landing(uint32_t record, const motion_probe_record& probe);
// Rides a carrier of result 11 or 12; at the animation's end mode 0.
void stand_until_animation_end_then_mode_0(uint32_t record, const motion_probe_record& probe);
// On the floor the standing step above; without one mode 7 with the speeds
// kept.
void land_then_stand(uint32_t record, const motion_probe_record& probe);
