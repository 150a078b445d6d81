// The behaviour tables' stand handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void stand_behaviour_01dcca(uint32_t record, motion_probe_record& probe);
void stand_behaviour_01dda0(uint32_t record, motion_probe_record& probe);
void stand_pose_12_behaviour_01fbc0(uint32_t record, motion_probe_record& probe);
void stand_pose_13_behaviour_01fc92(uint32_t record, motion_probe_record& probe);
