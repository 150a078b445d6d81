// Walk handlers of behaviour table 0x01E9FA.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void start_behaviour_01ea96(uint32_t record, motion_probe_record& probe);
void walk_behaviour_01ecee(uint32_t record, motion_probe_record& probe);
void walk_step_up_behaviour_01ee92(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_01f070(uint32_t record, motion_probe_record& probe);
void slope_walk_behaviour_01f1b2(uint32_t record, motion_probe_record& probe);
