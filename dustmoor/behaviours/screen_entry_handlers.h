// The behaviour tables' screen-entry script handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void behaviour_01df92(uint32_t record, motion_probe_record& probe);
void behaviour_01fed8(uint32_t record, motion_probe_record& probe);
