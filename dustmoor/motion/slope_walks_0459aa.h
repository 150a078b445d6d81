// Engine 0x0459aa's slope walks of modes 3 and 4.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_3(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_4(uint32_t record, motion_probe_record& probe);
