// The player routines that carry a rider while the player controls it and
// while control is taken away: the control routine (3), the knocked-down (4)
// and automatic-sequence (5) routines, the routine that runs the control
// states without the controls, the screen-edge step and what they share.
#pragma once

#include <cstdint>

#include "dustmoor/riders/player_extents.h"

void run_player_control(uint32_t main);     // 0x05026A
void player_routine_050c6c(uint32_t main);  // 0x050C6C
void player_routine_050cfe(uint32_t main);  // 0x050CFE
void player_routine_050dcc(uint32_t main);  // 0x050DCC
void player_action_054692(uint32_t main);   // 0x054692

// Holds the rider inside the screen's columns, moves it and places its parts.
void keep_player_inside_screen(uint32_t main);
// Speeds += accelerations; x and y move by the speeds (x kept at a wall).
next_x move_player_by_speeds(uint32_t body);
// The body's records take the main record's sprite byte, flip and priority.
void update_player_parts(uint32_t main);
void move_uncontrolled_player(uint32_t body);
void move_uncontrolled_player_pair(uint32_t main);
// The second body of the block, when the main record's +0x3B leaves room for
// one and it is in play; else 0.
uint32_t second_player_body(uint32_t main);
