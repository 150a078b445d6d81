// Rider routines that the frame loops, the dispatch, the control routine and
// the terrain step call and that later work builds: the joining set-ups, the
// player routines of the ride-in, the control states and exits, movement,
// jumps, actions, the map-contact reactions, the knocked-down states, the
// part routines and the shots. Each body does nothing yet.
#pragma once

#include <cstdint>

// Joining: the set-up of a player who waits to join, in play frames and on
// the screens after a stage.
void set_up_joining_player(uint32_t main, uint8_t player);
void set_up_joining_player_after_stage(uint32_t main, uint8_t player);

// Player routines of the routine tables.
void player_routine_04ff58(uint32_t main); // 0x04FF58
void player_routine_05016c(uint32_t main); // 0x05016C
void player_routine_0501c4(uint32_t main); // 0x0501C4
void start_player_auto_state_13(uint32_t main);

// The control frame's steps.
void read_player_controls(uint32_t main);
void run_player_movement(uint32_t main);
void run_player_actions_and_aim(uint32_t main);
void run_player_action(uint32_t main);
void check_scene_walk_request(uint32_t main);
void check_player_scene_entry(uint32_t main);
void player_collect_item(uint32_t main, uint8_t item);

// Movement routines by joystick direction (table 0x051F60).
void move_player_neutral(uint32_t main);     // 0x051FA0
void move_player_up(uint32_t main);          // 0x05221A
void movement_routine_052534(uint32_t main); // 0x052534
void movement_routine_052884(uint32_t main); // 0x052884
void movement_routine_052b5e(uint32_t main); // 0x052B5E
void movement_routine_052e82(uint32_t main); // 0x052E82
void movement_routine_0530d4(uint32_t main); // 0x0530D4
void movement_routine_05331e(uint32_t main); // 0x05331E
void movement_routine_05366c(uint32_t main); // 0x05366C

// Action routines (table 0x053E76).
void player_action_053f14(uint32_t main); // 0x053F14
void player_action_05424e(uint32_t main); // 0x05424E
void player_action_05428e(uint32_t main); // 0x05428E
void player_action_054306(uint32_t main); // 0x054306
void player_action_0543f8(uint32_t main); // 0x0543F8
void player_action_054410(uint32_t main); // 0x054410
void player_action_054436(uint32_t main); // 0x054436
void player_action_054458(uint32_t main); // 0x054458
void player_action_054468(uint32_t main); // 0x054468
void player_action_054496(uint32_t main); // 0x054496
void player_action_054568(uint32_t main); // 0x054568
void player_action_0545ec(uint32_t main); // 0x0545EC

// Jump starts (tables 0x054B66, 0x054BA6, 0x054BE6) and their neighbours.
void player_step_054d80(uint32_t main);               // 0x054D80
void player_step_054dc0(uint32_t main);               // 0x054DC0
void player_step_054dc8(uint32_t main);               // 0x054DC8
void player_step_054e36(uint32_t main);               // 0x054E36
void player_step_054e3e(uint32_t main);               // 0x054E3E

// The part routines and the body's shot placement.
void run_player_part_routines(uint32_t body);
void add_shot_offsets(uint32_t body);
void hold_player_in_pose(uint32_t body);
void hold_pose_unless_blocked(uint32_t main);

// Map-contact reactions by surface kind; the depth is the point's distance
// to the zone's top edge.
void react_to_map_while_held(uint32_t main);
void react_to_map_code_8(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_9(uint32_t main, uint32_t zone);
void react_to_map_code_10(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_11(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_12(uint32_t main, uint32_t zone, uint16_t depth);
void react_to_map_code_13(uint32_t main, uint32_t zone);
void react_to_map_code_14(uint32_t main);
