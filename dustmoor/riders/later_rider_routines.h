// The rider routines that the control routine calls, by their own headers,
// included here for the callers that named them through this one.
#pragma once

#include <cstdint>

#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/control_states.h"
#include "dustmoor/riders/item_pickups.h"
#include "dustmoor/riders/knockdown.h"
#include "dustmoor/riders/map_contact.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_movement.h"
#include "dustmoor/riders/ride_in.h"
