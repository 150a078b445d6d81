#include "dustmoor/riders/pending_state_callees.h"

void pose_player_by_angle(uint32_t /*body*/, uint32_t /*pose_pair*/) {} // not built yet
void reapply_pose_for_kind(uint32_t /*body*/) {} // not built yet
void reapply_saved_pose(uint32_t /*body*/, uint16_t /*pose*/) {} // not built yet
void build_player_pose(uint32_t /*body*/, uint16_t /*pose*/, uint8_t /*hold*/) {} // not built yet
void reset_player_body_pose(uint32_t /*main*/) {} // not built yet
void start_horse_body_pose(uint32_t /*main*/) {} // not built yet
void release_player_part_kind_6(uint32_t /*body*/) {} // not built yet
void spawn_player_part_kind_2(uint32_t /*body*/, uint8_t /*zoom*/, uint8_t /*y_offset*/) {} // not built yet
void rebuild_player_pose(uint32_t /*body*/, uint16_t /*pose*/, uint8_t /*hold*/) {} // not built yet
void repeat_fire_while_held(uint32_t /*main*/) {} // not built yet
void release_player_part_kind_8(uint32_t /*body*/) {} // not built yet
void place_at_pose_offset(uint32_t /*main*/, uint32_t /*second*/) {} // not built yet
void place_player_on_ridden_object(uint32_t /*main*/, uint32_t /*object*/) {} // not built yet
void pose_player_for_ride(uint32_t /*main*/) {} // not built yet
void reset_player_pose_with_height(uint32_t /*main*/) {} // not built yet
void spawn_player_part_kind_3(uint32_t /*body*/, uint8_t /*zoom*/, uint8_t /*y_offset*/) {} // not built yet
void spawn_player_part_kind_1(uint32_t /*body*/) {} // not built yet
