// The knocked-down routine's state machine (down states 0-18, once a frame
// for each body of the block) and the small routines that stop a rider or
// put it on the ground: the pose starters of the fall, the spin and the
// lying body, and the stagger's start.
#pragma once

#include <cstdint>

void run_player_down_state(uint32_t body);
void land_down_player(uint32_t main);
void land_down_player_after_bounce(uint32_t main);
void start_down_player_drop(uint32_t main);
void step_down_player_drop(uint32_t main);
void end_down_player_spin(uint32_t main);
void land_second_body(uint32_t body);
void stop_down_player_slide(uint32_t body, uint16_t script);
void step_down_player_slide(uint32_t main);
void start_player_fall_pose(uint32_t main);
void start_player_spin(uint32_t main);
void stand_player_up(uint32_t main);
// The stagger: state 13 with the word +0x32 = 4, speeds 0, the action ended.
void stop_player_in_state_13(uint32_t main);
