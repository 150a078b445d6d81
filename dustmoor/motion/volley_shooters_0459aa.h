// Engine 0x0459aa's volley shooters of modes 24-29 and 43.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_24(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_24_state_1(uint32_t record, motion_probe_record& probe);
void walk_by_terrain_result(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_27(uint32_t record, motion_probe_record& probe);
void stand_for_volley_27(uint32_t record, motion_probe_record& probe);
void wait_rest_countdown(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_28(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_43(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_43_state_1(uint32_t record, motion_probe_record& probe);
