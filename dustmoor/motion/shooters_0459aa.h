// Engine 0x0459aa's shooters of modes 20, 21, 30 and 31.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void motion_0459aa_mode_20(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_20_state_0(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_21(uint32_t record, motion_probe_record& probe);
void leave_volley_for_walk(uint32_t record, motion_probe_record& probe);
void motion_0459aa_mode_30(uint32_t record, motion_probe_record& probe);
void fixed_aim_volley_cycle(uint32_t record, motion_probe_record& probe);

// The tracking volley's wait and target: the pause +0x72 counted down (its
// last count goes on at once), then +0x74 down by one and the nearest
// player targeted: sub-state 2 on a live player, else `end_volley`.
void count_down_and_pick_target(uint32_t record, void (*end_volley)(uint32_t));
