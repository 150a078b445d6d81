// The behaviour tables' vertical move handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void vertical_move_behaviour_01fb10(uint32_t record, motion_probe_record& probe);
void vertical_move_behaviour_01fb54(uint32_t record, motion_probe_record& probe);
