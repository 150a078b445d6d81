#include "dustmoor/riders/player_loop.h"

void run_players() {}                                 // not built yet
void update_player_extents() {}                       // not built yet
void clear_player_block_records(uint8_t /*player*/) {} // not built yet
void finish_player_action_sequence() {}               // not built yet
