// The control states of a rider under the player's control: the dispatcher
// over player_state, the landing crouch and its waiting form, the stagger
// (pushed back, stopped, shaken) with the hops of rider kind 3, and the end
// of the stop of map code 9.
#pragma once

#include <cstdint>

void run_player_control_state(uint32_t main);
void finish_player_landing(uint32_t main);   // state 3
void finish_deferred_landing(uint32_t main); // state 31
void push_player_back(uint32_t main);        // state 13
void stop_pushed_player(uint32_t main);      // state 14
void shake_player(uint32_t main);            // state 15
void end_map_code_9_stop(uint32_t main);     // state 16
void wait_to_hop(uint32_t main);             // state 32
void fly_player_hop(uint32_t main);          // state 33
void pause_between_hops(uint32_t main);      // state 34
void start_player_hop(uint32_t main);
void count_down_word_32(uint32_t main);
