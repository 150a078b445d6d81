#include "dustmoor/riders/pending_body_routines.h"

void spawn_player_part_at_map(uint32_t /*head*/) {} // not built yet
void spawn_player_part_kind_8(uint32_t /*head*/) {} // not built yet
uint16_t shot_screen_test(uint32_t /*shot*/) { return 0; } // not built yet
