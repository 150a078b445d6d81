// The behaviour tables' hops straight up, with and without the player
// test, and their steps. Each handler takes the object and its probe record
// for the frame; the steps take the object and the ground point.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void contact_behaviour_01db96(uint32_t record, motion_probe_record& probe);
void contact_behaviour_01de08(uint32_t record, motion_probe_record& probe);
void behaviour_01f9e8(uint32_t record, motion_probe_record& probe);
void behaviour_01fcf6(uint32_t record, motion_probe_record& probe);

// On a floor (not result 5) the next state, the height step, pose 11 and
// the sort byte 16; else mode 7.
void hop_land_pose_11(uint32_t record, const motion_probe_record& probe);
void hop_land_pose_11_2(uint32_t record, const motion_probe_record& probe);
// On the floor, at the animation's end: the height mark +0x74 one band
// below the take-off ((y >> 4) - 1) and the hop at 1152; without a floor
// mode 7.
void hop_launch_after_animation(uint32_t record, const motion_probe_record& probe);
void hop_launch_after_animation_2(uint32_t record, const motion_probe_record& probe);
// A random column mark +0x74 of 8-23, pose 14, the sort byte 4.
void hop_set_column_mark(uint32_t record, const motion_probe_record& probe);
// At the column (x >> 4 = the mark): the mark cleared, facing by the
// picture's middle; then at the next animation end the hop at 1600.
void hop_at_column_mark(uint32_t record, const motion_probe_record& probe);
// Pose 14, facing by the picture's middle, the sort byte 64.
void hop_face_centre_pose_14(uint32_t record, const motion_probe_record& probe);
