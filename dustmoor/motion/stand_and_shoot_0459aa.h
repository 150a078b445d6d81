// Engine 0x0459aa's stand-and-shoot mode 10.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_10(uint32_t record, motion_probe_record& probe);
