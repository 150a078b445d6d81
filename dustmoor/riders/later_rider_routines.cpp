#include "dustmoor/riders/later_rider_routines.h"

void set_up_joining_player(uint32_t /*main*/, uint8_t /*player*/) {} // not built yet
void set_up_joining_player_after_stage(uint32_t /*main*/, uint8_t /*player*/) {} // not built yet
void player_routine_04ff58(uint32_t /*main*/) {} // not built yet
void player_routine_05016c(uint32_t /*main*/) {} // not built yet
void player_routine_0501c4(uint32_t /*main*/) {} // not built yet
void start_player_auto_state_13(uint32_t /*main*/) {} // not built yet
void read_player_controls(uint32_t /*main*/) {} // not built yet
void run_player_movement(uint32_t /*main*/) {} // not built yet
void run_player_actions_and_aim(uint32_t /*main*/) {} // not built yet
void run_player_action(uint32_t /*main*/) {} // not built yet
void check_scene_walk_request(uint32_t /*main*/) {} // not built yet
void check_player_scene_entry(uint32_t /*main*/) {} // not built yet
void player_collect_item(uint32_t /*main*/, uint8_t /*item*/) {} // not built yet
void move_player_neutral(uint32_t /*main*/) {} // not built yet
void move_player_up(uint32_t /*main*/) {} // not built yet
void movement_routine_052534(uint32_t /*main*/) {} // not built yet
void movement_routine_052884(uint32_t /*main*/) {} // not built yet
void movement_routine_052b5e(uint32_t /*main*/) {} // not built yet
void movement_routine_052e82(uint32_t /*main*/) {} // not built yet
void movement_routine_0530d4(uint32_t /*main*/) {} // not built yet
void movement_routine_05331e(uint32_t /*main*/) {} // not built yet
void movement_routine_05366c(uint32_t /*main*/) {} // not built yet
void player_action_053f14(uint32_t /*main*/) {} // not built yet
void player_action_05424e(uint32_t /*main*/) {} // not built yet
void player_action_05428e(uint32_t /*main*/) {} // not built yet
void player_action_054306(uint32_t /*main*/) {} // not built yet
void player_action_0543f8(uint32_t /*main*/) {} // not built yet
void player_action_054410(uint32_t /*main*/) {} // not built yet
void player_action_054436(uint32_t /*main*/) {} // not built yet
void player_action_054458(uint32_t /*main*/) {} // not built yet
void player_action_054468(uint32_t /*main*/) {} // not built yet
void player_action_054496(uint32_t /*main*/) {} // not built yet
void player_action_054568(uint32_t /*main*/) {} // not built yet
void player_action_0545ec(uint32_t /*main*/) {} // not built yet
void player_step_054d80(uint32_t /*main*/) {} // not built yet
void player_step_054dc0(uint32_t /*main*/) {} // not built yet
void player_step_054dc8(uint32_t /*main*/) {} // not built yet
void player_step_054e36(uint32_t /*main*/) {} // not built yet
void player_step_054e3e(uint32_t /*main*/) {} // not built yet
void run_player_part_routines(uint32_t /*body*/) {} // not built yet
void add_shot_offsets(uint32_t /*body*/) {} // not built yet
void hold_player_in_pose(uint32_t /*body*/) {} // not built yet
void hold_pose_unless_blocked(uint32_t /*main*/) {} // not built yet
void react_to_map_while_held(uint32_t /*main*/) {} // not built yet
void react_to_map_code_8(uint32_t /*main*/, uint32_t /*zone*/, uint16_t /*depth*/) {} // not built yet
void react_to_map_code_9(uint32_t /*main*/, uint32_t /*zone*/) {} // not built yet
void react_to_map_code_10(uint32_t /*main*/, uint32_t /*zone*/, uint16_t /*depth*/) {} // not built yet
void react_to_map_code_11(uint32_t /*main*/, uint32_t /*zone*/, uint16_t /*depth*/) {} // not built yet
void react_to_map_code_12(uint32_t /*main*/, uint32_t /*zone*/, uint16_t /*depth*/) {} // not built yet
void react_to_map_code_13(uint32_t /*main*/, uint32_t /*zone*/) {} // not built yet
void react_to_map_code_14(uint32_t /*main*/) {} // not built yet
