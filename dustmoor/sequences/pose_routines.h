// Routines of the rider sequences and poses that the rider frame calls:
// starting and reapplying poses, pose scripts, the automatic and kind-state
// dispatchers. Later work builds them; each body does nothing yet.
#pragma once

#include <cstdint>

void start_player_pose(uint32_t body, uint16_t pose);
void start_player_upper_pose(uint32_t body, uint16_t pose);
void start_player_pose_6_parts(uint32_t body);
void pose_player_by_direction(uint32_t body);
// The pose pair: high word and low word; its lowest byte comes from +0x27.
void reapply_pose_by_flag(uint32_t body, uint32_t pose_pair);
void reapply_player_pose_default(uint32_t body, uint16_t pose);
void reapply_saved_pose_blink(uint32_t body);
void set_part_hit_box(uint32_t body, uint8_t index, uint32_t table);
// The script position of entry `script` of the player's pose script table.
uint32_t get_player_pose_pointer(uint32_t main, uint16_t script);
void set_player_pose_from_script(uint32_t record, uint32_t script_position);
void run_player_auto_state(uint32_t body);
void run_player_kind_state(uint32_t main);
