// Routines of the rider sequences that the rider frame calls: the pose
// building and selection (their headers follow) and the automatic and
// kind-state dispatchers.
#pragma once

#include <cstdint>

#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"

// Clears contact bits 4-5 and +0x32 of the record, then runs the state
// routine that code_table_0569fa names for its player_state; the work cell's
// low word leaves as 4 * player_state. An entry naming no state runs nothing.
void run_player_auto_state(uint32_t body);
// Unless the status word holds one of the bits 0x7E26, runs the state routine
// that code_table_05846a names for the kind-state index (auxiliary +0x4D & 0x7F).
// The result cell's low word leaves as the status word, the work cell's as
// 4 * the index, or as status & 0x7E26 when the status holds the state back.
void run_player_kind_state(uint32_t main);
