// Engine 0x0459aa's volley shooters of modes 24-29 and 43, and the volley
// steps that its stand-and-shoot mode 10 and its carried shooter of mode 39
// share with them.
// Each handler takes the object and its probe record for the frame.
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

// Level again (192 leftward, else 64) in three records, the next state, and
// a random countdown +0x72 of 32-95.
void stop_volley_and_walk(uint32_t record);

// The volleys after their arming step (sub-state 0): what tells them apart
// is what happens between the aims and after the last.
enum class volley_member {
    stand_10, // mode 10: turns level first, waits 16 to aim, rests in pose 10 and re-arms
    walk_24,  // modes 24-26: poses 25 and 26, walks off after one volley
    walk_43,  // mode 43: pose 43 throughout, walks off after one volley
    rest_27,  // modes 27-29 and 39: waits for the pose, poses 29 and 28, rests 96-239 frames
};
// Sub-states 1-8 of the volley.
void run_volley_steps(uint32_t record, volley_member member);
// Bit 2 of +0x16 cleared in the object and its next two records.
void clear_animation_ended_of_three(uint32_t record);
// Stood on the ground at the ground point in the pose (state 1, sub-state
// 0), moved along by a carrier under it when `rides`; without ground the
// fall of mode 7, level.
void stand_in_pose(uint32_t record, const motion_probe_record& probe, uint8_t pose, bool rides);
// The byte countdown +0x74 for one frame (0 wraps to 255): true on the frame
// where it went from 1 to 0.
bool count_down_74(uint32_t record);
