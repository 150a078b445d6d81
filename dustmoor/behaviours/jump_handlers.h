// The behaviour tables' jump handlers and their steps.
// Each handler takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

void jump_behaviour_01c140(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01c210(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01d4ae(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01d63a(uint32_t record, motion_probe_record& probe);
void jump_behaviour_01d6e8(uint32_t record, motion_probe_record& probe);
void fall_behaviour_01d816(uint32_t record, motion_probe_record& probe);

// A jump under gravity: angle 12 at 896, or, in stage 4 where the camera is
// at 1312-1471 or from 1664 and nothing lies 32 below the look-ahead point,
// angle 32 at 1216; mirrored facing left. The stream flags are cleared.
void launch_jump(uint32_t record, const motion_probe_record& probe);
// A player head with the object in its box (distance_to_player_box).
bool touch_any_player_body(uint32_t record);
// The airborne steps of the jumps: pose 27 on a player under the object
// (after the animation: the state advances then), then the fall step that
// marks the third record on landing.
void airborne_step_with_player_contact(uint32_t record, const motion_probe_record& probe);
void airborne_step_with_player_contact_after_animation(uint32_t record, const motion_probe_record& probe);
