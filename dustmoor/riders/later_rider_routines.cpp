#include "dustmoor/riders/later_rider_routines.h"

void start_jump_by_direction(uint32_t /*main*/) {} // not built yet
void run_player_control_state(uint32_t /*main*/) {} // not built yet
void check_scene_walk_request(uint32_t /*main*/) {} // not built yet
void check_player_scene_entry(uint32_t /*main*/) {} // not built yet
void player_collect_item(uint32_t /*main*/, uint8_t /*item*/) {} // not built yet
void lose_player_off_screen(uint32_t /*body*/) {} // not built yet
void start_player_knockdown(uint32_t /*body*/) {} // not built yet
void stop_player_in_state_13(uint32_t /*main*/) {} // not built yet
void run_player_down_state(uint32_t /*body*/) {} // not built yet
void control_substate_050852(uint32_t /*main*/) {} // not built yet
void control_substate_0508a2(uint32_t /*main*/) {} // not built yet
void control_substate_0508ee(uint32_t /*main*/) {} // not built yet
void control_substate_050924(uint32_t /*main*/) {} // not built yet
void control_substate_0509de(uint32_t /*main*/) {} // not built yet
void player_step_054c94(uint32_t /*main*/, uint8_t /*flag*/) {} // not built yet
void player_step_054ca0(uint32_t /*main*/) {} // not built yet
void player_step_054d2a(uint32_t /*main*/) {} // not built yet
void start_player_jump_up(uint32_t /*main*/) {} // not built yet
void start_player_jump_right(uint32_t /*main*/) {} // not built yet
void start_player_jump_left(uint32_t /*main*/) {} // not built yet
void set_player_state_4_or_27(uint32_t /*main*/) {} // not built yet
void player_step_0550e8(uint32_t /*record*/) {} // not built yet
void player_step_055116(uint32_t /*record*/) {} // not built yet
void player_step_055128(uint32_t /*record*/) {} // not built yet
void player_step_0551de(uint32_t /*record*/) {} // not built yet
void release_player_grab(uint32_t /*main*/) {} // not built yet
