// Hit and dying modes 32/33 and 36/37 of engine 0x04b894.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_32_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_3(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_32_state_4(uint32_t record, motion_probe_record& probe);
void knock_down_and_award_score(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_36_state_2(uint32_t record, motion_probe_record& probe);
