// The leap of mode 16, the random-aim attack of modes 30/31 and the
// knock-down of mode 34 of engine 0x04b894.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_16(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_16_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_16_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_16_state_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_30(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_34(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_34_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_34_state_1(uint32_t record, motion_probe_record& probe);
