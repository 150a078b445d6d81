// Walks, slopes and vertical moves of engine 0x04b894.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_2(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_3(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_4(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_12(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_13(uint32_t record, motion_probe_record& probe);
