// The landed modes 14 and 15 of engine 0x04b894 (also run by engine 0x0459aa).
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_04b894_mode_14_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_14_state_1(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_15_state_0(uint32_t record, motion_probe_record& probe);
void motion_04b894_mode_15_state_1(uint32_t record, motion_probe_record& probe);
