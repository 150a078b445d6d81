// Rider routines that the frame loops, the dispatch, the control routine and
// the terrain step call and that later work builds: the control states and
// exits, movement, jumps, actions, the map-contact reactions, the
// knocked-down states and the shots. Each body does nothing yet. The joining
// set-ups, the ride-in and walk-in routines, the part routines and the body's
// sprite placing are built; their headers are included here for the callers.
#pragma once

#include <cstdint>

#include "dustmoor/riders/part_routines.h"
#include "dustmoor/riders/player_entry.h"
#include "dustmoor/riders/ride_in.h"

// The control frame's steps.
void start_jump_by_direction(uint32_t main);
void run_player_control_state(uint32_t main);
void check_scene_walk_request(uint32_t main);
void check_player_scene_entry(uint32_t main);
void player_collect_item(uint32_t main, uint8_t item);
void lose_player_off_screen(uint32_t body);
void start_player_knockdown(uint32_t body);
void stop_player_in_state_13(uint32_t main);
void run_player_down_state(uint32_t body);

// Control exits of a pending hit (tables 0x05073C and 0x05077C).
void control_substate_050852(uint32_t main); // 0x050852
void control_substate_0508a2(uint32_t main); // 0x0508A2
void control_substate_0508ee(uint32_t main); // 0x0508EE
void control_substate_050924(uint32_t main); // 0x050924
void control_substate_0509de(uint32_t main); // 0x0509DE

// Movement routines by joystick direction (table 0x051F60).

// Action routines (table 0x053E76).

// Jump starts (tables 0x054B66, 0x054BA6, 0x054BE6) and their neighbours.
void player_step_054c94(uint32_t main, uint8_t flag); // 0x054C94
void player_step_054ca0(uint32_t main);               // 0x054CA0
void player_step_054d2a(uint32_t main);               // 0x054D2A
void start_player_jump_up(uint32_t main);             // 0x054D8C
void start_player_jump_right(uint32_t main);          // 0x054D9A
void start_player_jump_left(uint32_t main);           // 0x054DDE
void set_player_state_4_or_27(uint32_t main);

// Jump steps of the part-routine table's neighbours (0x0550E8-0x0551DE).
void player_step_0550e8(uint32_t record); // 0x0550E8
void player_step_055116(uint32_t record); // 0x055116
void player_step_055128(uint32_t record); // 0x055128
void player_step_0551de(uint32_t record); // 0x0551DE

// Map-contact reactions by surface kind; the depth is the point's distance
// to the zone's top edge.
void release_player_grab(uint32_t main);
