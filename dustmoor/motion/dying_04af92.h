// Hit, split and knock-back of engine 0x04af92.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04af92_mode_32_state_1(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_32_state_2(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_34(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_34_state_1(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_34_state_2(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_36(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_36_state_0(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_36_state_2(uint32_t record, motion_probe_record& probe);
