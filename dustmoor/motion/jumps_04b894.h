// Jumps, drops and falls of engine 0x04b894 (also run by engine 0x0459aa).
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_5_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_5_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_5_state_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_22_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_22_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_6(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_6_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_6_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_7(uint32_t record, motion_probe_record& probe);
void airborne_step_with_fall_cap(uint32_t record, motion_probe_record& probe);
