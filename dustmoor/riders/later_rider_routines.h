// Rider routines that the control routine calls and that later work builds:
// the scene-walk request, the scene entry and the pickups. Each body does
// nothing yet. The routines built since are in their own headers, included
// here for the callers that named them through this one.
#pragma once

#include <cstdint>

#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/control_states.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_movement.h"
#include "dustmoor/riders/ride_in.h"

// The control frame's steps.
void check_scene_walk_request(uint32_t main);
void check_player_scene_entry(uint32_t main);
void player_collect_item(uint32_t main, uint8_t item);
