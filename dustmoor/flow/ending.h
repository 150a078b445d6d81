// The ending after stage 7 and the second round.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

void run_ending_state(); // game_phase 8
// Step 0 of the phase: the ending's scenes, by flow_substep.
void run_ending_sequence();
// One frame of the rider group of three records from `record` on.
void move_rider_group(uint32_t record);
// The group's three records ride toward the viewer at speed 208.
void set_group_speed(uint32_t record);
