// The riders' reactions to the zone objects under their feet, by the zone's
// contact code: platforms, carrying and lifting zones, objects to lift, the
// code-13 zones that take a rider over and the pushing ground; and the pose
// and action 10 of a rider holding an object.
#pragma once

#include <cstdint>

// The depth is the probe point's distance below the zone's top edge.
void react_to_map_code_8(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_9(uint32_t main, uint32_t zone);
void react_to_map_code_10(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_11(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_12(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_13(uint32_t main, uint32_t zone);
void react_to_map_code_14(uint32_t main);
void attach_player_to_zone(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_while_held(uint32_t main);
void pose_player_for_map_contact(uint32_t main);
