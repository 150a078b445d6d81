// Engine 0x0459aa's knock-downs of modes 34 and 35.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_34(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_34_state_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_35(uint32_t record, motion_probe_record& probe);
