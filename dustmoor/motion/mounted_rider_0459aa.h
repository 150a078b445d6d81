// Engine 0x0459aa's mounted rider of mode 18.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_18(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_18_state_0(uint32_t record, motion_probe_record& probe);
