// The walking and climbing shooters of engine 0x04af92.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04af92_mode_1(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_3(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_10(uint32_t record, motion_probe_record& probe);
void motion_04af92_mode_12(uint32_t record, motion_probe_record& probe);
