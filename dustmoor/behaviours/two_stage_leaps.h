// The behaviour tables' two-stage leaps with parts.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void leap_behaviour_01d894(uint32_t record, motion_probe_record& probe);
void leap_behaviour_01dade(uint32_t record, motion_probe_record& probe);
void behaviour_01f6de(uint32_t record, motion_probe_record& probe);
void behaviour_01f930(uint32_t record, motion_probe_record& probe);
