// The behaviour tables' step-over and ride-along handlers: the object
// stands with a pose, rides its carrier, and at the animation's end steps
// 24 pixels on (and up or down a slope it landed on), then ends in mode 0,
// or starts its ride (mode 11) over. Each handler takes the object and its
// probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void behaviour_01fdde(uint32_t record, motion_probe_record& probe);
void behaviour_01ff74(uint32_t record, motion_probe_record& probe);
void behaviour_01ffce(uint32_t record, motion_probe_record& probe);

// On a floor (not result 5): its result kept in byte +0x40 of the second
// record, the sub-state 0, the carrier's motion, the height step, the next
// state and pose 18 (17); else mode 7 and state 0 with the speeds kept.
void land_pose_18_keep_result(uint32_t record, const motion_probe_record& probe);
void land_pose_17_keep_result(uint32_t record, const motion_probe_record& probe);
void next_state_pose_17(uint32_t record);
// At the animation's end: 24 pixels on in the facing direction, 24 up
// (kept result 1) or down (2) as well, the next sub-state and the
// animation bits of three records cleared.
void step_over_after_animation(uint32_t record);
// Riding a carrier of result 11 or 12: the step over, then at the next
// animation end mode 0 (state 0 again while riding in mode 11).
void wait_animation_then_mode_0(uint32_t record, const motion_probe_record& probe);
void wait_animation_then_mode_0_entry(uint32_t record, const motion_probe_record& probe);
// The object moves by the motion words (+0x40, +0x42) of the carrier whose
// address is the low 24 bits of the second record's long +0x40.
void follow_linked_carrier(uint32_t record);
