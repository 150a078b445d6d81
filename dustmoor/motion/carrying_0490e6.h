// Carrying and throwing of engine 0x0490e6: modes 24-26.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0490e6_mode_24(uint32_t record, motion_probe_record& probe);
void run_throw_cycle(uint32_t record, motion_probe_record& probe);
void motion_0490e6_mode_25(uint32_t record, motion_probe_record& probe);
void land_and_take_platform_object(uint32_t record, motion_probe_record& probe);
