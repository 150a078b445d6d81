// The behaviour tables' leap handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void leap_behaviour_01c35a(uint32_t record, motion_probe_record& probe);
void leap_behaviour_01f2f2(uint32_t record, motion_probe_record& probe);
void behaviour_01f4be(uint32_t record, motion_probe_record& probe);
void behaviour_01f55e(uint32_t record, motion_probe_record& probe);
