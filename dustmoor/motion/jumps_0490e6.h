// Jumps, falls and landings of engine 0x0490e6.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// Takes an object from launch through the air to landing and back to its walk. Modes 5, 6, 7 and
// 22 share one order: a launch or start of a fall, an airborne step, then land_from_jump, which
// settles what follows from the terrain result.
void motion_0490e6_mode_5(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_5_state_1(uint32_t record, motion_probe_record& probe);
void land_from_jump(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_22(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_22_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_22_state_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_6(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_6_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_6_state_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_7(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_7_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_7_state_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_14_state_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_14_state_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_15_state_0(uint32_t record, motion_probe_record& probe);
// Waits for the animation of the third record, where mode 14 waits for the object's own; the walk
// starts once it has ended and there is ground.
void motion_0490e6_mode_15_state_1(uint32_t record, motion_probe_record& probe);
