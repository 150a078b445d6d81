// The control frame's own checks: an item the rider has collected, and the
// two scene checks that hand the rider to the automatic routine.
#pragma once

#include <cstdint>

// Credits collected item code 11 + item (0-4): a life for 0, else
// award_collected_item with item - 1. Also called apply_pickup_code.
void player_collect_item(uint32_t main, uint8_t item);
// Credits a score item (kinds 0 and 1) or an upgrade (2 repeat fire, 3 or more
// paired shots; one already held scores entry 9); clears M +0x6F first.
void award_collected_item(uint32_t main, uint8_t kind);
// A scene walk requested at set-up (A +0x7A not 0) takes the rider into the
// automatic routine once its status lets it. Also called
// start_requested_auto_sequence.
void check_scene_walk_request(uint32_t main);
// The stage's scene and area flags take the rider into the automatic routine;
// also called check_scene_auto_sequence.
void check_player_scene_entry(uint32_t main);
