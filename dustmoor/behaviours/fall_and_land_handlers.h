// The behaviour tables' fall and land handlers and their landings with
// sound. Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void fall_behaviour_01c258(uint32_t record, motion_probe_record& probe);
void land_behaviour_01c28e(uint32_t record, motion_probe_record& probe);
void land_behaviour_01df1a(uint32_t record, motion_probe_record& probe);
void land_behaviour_01e04e(uint32_t record, motion_probe_record& probe);
void behaviour_01f66e(uint32_t record, motion_probe_record& probe);

// On the floor at the ground point: the carrier's motion, the next state,
// the height step, pose 17 (18) and the landing sound 64; without a floor
// mode 7 and state 0 with the speeds kept.
void land_with_sound_64_pose_17(uint32_t record, const motion_probe_record& probe);
void land_with_sound_64_pose_18(uint32_t record, const motion_probe_record& probe);
