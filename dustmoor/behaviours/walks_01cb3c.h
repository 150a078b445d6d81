// Walk handlers of behaviour table 0x01CB3C.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void start_behaviour_01cbd8(uint32_t record, motion_probe_record& probe);
void walk_behaviour_01cd82(uint32_t record, motion_probe_record& probe);
void walk_behaviour_01cff2(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_01d21c(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_01d366(uint32_t record, motion_probe_record& probe);
void walk_behaviour_01e0d8(uint32_t record, motion_probe_record& probe);
