// Handlers of behaviour table 0x0205E0.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void start_behaviour_0205f4(uint32_t record, motion_probe_record& probe);
void walk_behaviour_0206a4(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_020738(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_0207e0(uint32_t record, motion_probe_record& probe);
void fall_behaviour_020888(uint32_t record, motion_probe_record& probe);
