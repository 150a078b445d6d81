#include "dustmoor/riders/later_rider_routines.h"

void check_scene_walk_request(uint32_t /*main*/) {} // not built yet
void check_player_scene_entry(uint32_t /*main*/) {} // not built yet
void player_collect_item(uint32_t /*main*/, uint8_t /*item*/) {} // not built yet
