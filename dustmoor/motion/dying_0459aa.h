// Engine 0x0459aa's hit and dying states of modes 32/33, 36/37 and 42.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_32_state_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_32_state_2(uint32_t record, motion_probe_record& probe);
void motion_0459aa_dying_state_4(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_36_state_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_36_state_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_42_state_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_42_state_1(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_42_state_2(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_42_state_3(uint32_t record, motion_probe_record& probe);

// One frame of the blink-out: rides a carrier under (dx, dy), sets or clears
// the blink bit from the engine's pattern by the word countdown +0x74, and
// frees the record once the count has passed 0.
void blink_away_on_ground_by_pattern(uint32_t record, int16_t dx, int16_t dy);
