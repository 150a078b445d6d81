// Walk handlers of behaviour table 0x01BDD8.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void start_behaviour_01bdfc(uint32_t record, motion_probe_record& probe);
void walk_behaviour_01bf10(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_01bfc8(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_01c084(uint32_t record, motion_probe_record& probe);
