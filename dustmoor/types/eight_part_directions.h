// The direction helpers of the enemies built of a leader and seven parts.
#pragma once

#include <cstdint>

// +0x28 of the leader and +0x26 of all eight records = the direction; bit 0
// of +0x16 set in all eight.
void set_direction_of_eight_parts(uint8_t direction, uint32_t leader);
// Aims at the target player and turns the eight records left or right by it.
void face_eight_parts_toward_target(uint32_t leader);
