// Routines of the rider sequences that the rider frame calls: the pose
// building and selection (their headers follow) and the automatic and
// kind-state dispatchers, which later work builds; each of those does nothing
// yet.
#pragma once

#include <cstdint>

#include "dustmoor/sequences/pose_building.h"
#include "dustmoor/sequences/pose_selection.h"
#include "dustmoor/sequences/rider_effects.h"

void run_player_auto_state(uint32_t body);
void run_player_kind_state(uint32_t main);
