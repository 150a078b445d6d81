// The ending after stage 7 and the second round.
#pragma once

#include <cstdint>

// Set once the first credits page is shown; from then on shoot skips the
// rest of the ending's scenes.
constexpr uint32_t ending_skip_allowed = 0x106185;
// The current credits page record.
constexpr uint32_t script_pointer_106158 = 0x106158;

void run_ending_state(); // game_phase 8
// Step 0 of the phase: the ending's scenes, by flow_substep.
void run_ending_sequence();
// One frame of the rider group of three records from `record` on.
void move_rider_group(uint32_t record);
// The group's three records ride toward the viewer at speed 208.
void set_group_speed(uint32_t record);
