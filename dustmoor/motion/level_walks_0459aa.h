// Engine 0x0459aa's level walks: the start mode, the walk and the walk on
// result-4 ground.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_2(uint32_t record, motion_probe_record& probe);
