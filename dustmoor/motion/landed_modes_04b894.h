// The landed modes 14 and 15 of engine 0x04b894 (also run by engine 0x0459aa)
// and the step check in front of a walking object.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/objects/object_terrain.h"

void motion_04b894_mode_14_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_14_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_15_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_15_state_1(uint32_t record, motion_probe_record& probe);

// At a step ahead: a jump (mode 5) when the point 72 above the look-ahead
// point is free; else turned about (+0x26 negated in three records) into
// mode 1 on a floor, or a fall (mode 7) without one.
void check_step_ahead_results_3_6(uint32_t record, const motion_probe_record& probe);
// The next mode by the ground the probe found, as a landed object or a
// standing one takes it: slopes, steps, result-4 ground, falls, jumps,
// carriers and walks.
void walk_on_by_ground(uint32_t record, const motion_probe_record& probe, const object_probe_result& ground);
