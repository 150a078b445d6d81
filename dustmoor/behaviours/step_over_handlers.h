// The behaviour tables' step-over and ride-along handlers.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void behaviour_01fdde(uint32_t record, motion_probe_record& probe);
void behaviour_01ff74(uint32_t record, motion_probe_record& probe);
void behaviour_01ffce(uint32_t record, motion_probe_record& probe);
