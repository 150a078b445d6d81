// Engine 0x0459aa's landed modes 14 and 15, the timed jump of mode 16 and the
// slow walk of mode 17.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_14_state_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_15(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_16(uint32_t record, motion_probe_record& probe);
void land_or_fall_into_mode_14_15_38(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_17(uint32_t record, motion_probe_record& probe);
