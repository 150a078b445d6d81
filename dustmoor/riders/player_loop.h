// The four players' frame step during play and what the game flow relies on
// of the riders' routines.
#pragma once

#include <cstdint>

// The players' frame during play (routine table 0x04FD84) and their shots.
void run_players();
// Sets the camera's push words 0x106000 and 0x106002 from the live riders.
void update_player_extents();
// Clears a player's block records and marks the player in lost_life_players.
void clear_player_block_records(uint8_t player);
// The last step of a rider's stage-end walk; sets 0x104309.
void finish_player_action_sequence();
