// Walks and slope walks of engine 0x0490e6.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_0(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_1(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_2(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_3(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_4(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_38(uint32_t record, motion_probe_record& probe);
