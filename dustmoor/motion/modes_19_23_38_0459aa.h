// Engine 0x0459aa's modes 19, 23 and 38.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_19(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_23(uint32_t record, motion_probe_record& probe);
void stand_for_jump_23(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_38(uint32_t record, motion_probe_record& probe);
