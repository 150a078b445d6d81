// Climbs between levels: the jump wind-up at a level edge, the climb to the
// level above, the drop through the floor to the level below and the hop.
#pragma once

#include <cstdint>

void wait_to_jump(uint32_t main);            // state 1
void wait_then_climb(uint32_t main);         // state 4
void choose_climb_pose(uint32_t main);       // state 5
void launch_player_upward(uint32_t main);    // state 6
void fly_player_climb(uint32_t main);        // state 7
void start_climb_jump_05774c(uint32_t main); // states 8 and 17; 0x05774C
void step_player_fall(uint32_t main);        // state 9
void fly_player_hop_up(uint32_t main);       // state 18
void start_climb_launch(uint32_t main);      // state 25
void climb_when_action_ends(uint32_t main);  // state 27
void drop_when_action_ends(uint32_t main);   // state 28
void hop_when_action_ends(uint32_t main);    // state 29
void start_player_state_17(uint32_t main);
void start_player_climb_jump(uint32_t main);
void react_to_ground_under_player(uint32_t main);
