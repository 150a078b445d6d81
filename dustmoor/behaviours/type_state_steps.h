// Behaviour steps that object type routines run as their states: the fall,
// the platform wait and its countdown of the landing objects, and the
// blink-away end of an object and its first part (blink_away_steps.h).
#pragma once

#include <cstdint>

#include "dustmoor/behaviours/blink_away_steps.h"

// Caps the fall; while falling, lands on the floor 33 pixels below (pose 29,
// +0x73 + 1, a platform of surface kind 6).
void land_when_falling_029028(uint32_t record);
// A platform (+0x31 = 1); unless the animation has ended, the countdown 180
// and +0x73 + 1.
void start_wait_180_029028(uint32_t record);
// A platform (+0x31 = 1) counting +0x74 down; at its end the word countdown
// 63, +0x73 + 1 and no longer a platform.
void count_down_then_next_029028(uint32_t record);
