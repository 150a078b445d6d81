// Engine 0x0459aa's carried enemies of modes 39-41.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_39(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_40_state_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_40_state_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_40_state_2(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_41(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_41_state_0(uint32_t record, motion_probe_record& probe);

// The record put at the carrier's spawn offset, with the colour byte of the
// carrier's kind for this frame in it and its next two records.
void place_spawn_at_parent(uint32_t record, uint32_t carrier);
