// Pose routines of the rider sequences that the movement, the map-contact
// reactions, the actions and the aiming call and that later work builds
// (pose selection and building, the rider effects). Each body does nothing
// yet; the signatures are those of their own subsystem.
#pragma once

#include <cstdint>

#include "dustmoor/sequences/pose_routines.h"

void rebuild_player_pose(uint32_t main, uint16_t pose, uint8_t hold);
void reset_player_body_pose(uint32_t main);
void reset_player_pose_with_height(uint32_t main);
void start_pose_with_flag_27(uint32_t main, uint32_t script_pair);
void reapply_pose_bit1(uint32_t main, uint16_t script);
void reapply_saved_pose(uint32_t main, uint16_t pose, uint8_t hold);
void reapply_saved_pose_plain(uint32_t main, uint16_t pose);
void pose_by_rider_index(uint32_t main);
void update_player_stance_pose(uint32_t main);
void start_player_default_pose(uint32_t main);
void spawn_player_part_kind_3(uint32_t main, uint16_t zoom, int16_t y_offset);
