// Engine 0x0459aa's landed modes 14 and 15, the timed jump of mode 16 and the
// slow walk of mode 17, and the walk-on reaction they share with the level
// jumps.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/objects/object_terrain.h"

void motion_0459aa_mode_14_state_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_15(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_16(uint32_t record, motion_probe_record& probe);
void land_or_fall_into_mode_14_15_38(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_17(uint32_t record, motion_probe_record& probe);

// The walk on by the ground a standing object found: the slope walks,
// result-4 ground, the fall on result 5, carriers and level ground; a step
// (result 3) runs `at_step`; results 6 and above 15 change nothing.
void walk_on_by_result_0459aa(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground,
                              void (*at_step)(uint32_t, const motion_probe_record&, const object_probe_result&));
// The steps at a step of the walk-on: the jump mode by the ground's marks,
// or the step check ahead.
void set_motion_jump_mode_at_step(uint32_t record, const motion_probe_record& probe,
                                  const object_probe_result& ground);
void check_step_ahead_at_step(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground);
