#include "dustmoor/riders/pending_pose_calls.h"

void rebuild_player_pose(uint32_t /*main*/, uint16_t /*pose*/, uint8_t /*hold*/) {} // not built yet
void reset_player_body_pose(uint32_t /*main*/) {} // not built yet
void reset_player_pose_with_height(uint32_t /*main*/) {} // not built yet
void start_pose_with_flag_27(uint32_t /*main*/, uint32_t /*script_pair*/) {} // not built yet
void reapply_pose_bit1(uint32_t /*main*/, uint16_t /*script*/) {} // not built yet
void reapply_saved_pose(uint32_t /*main*/, uint16_t /*pose*/, uint8_t /*hold*/) {} // not built yet
void reapply_saved_pose_plain(uint32_t /*main*/, uint16_t /*pose*/) {} // not built yet
void pose_by_rider_index(uint32_t /*main*/) {} // not built yet
void update_player_stance_pose(uint32_t /*main*/) {} // not built yet
void start_player_default_pose(uint32_t /*main*/) {} // not built yet
void spawn_player_part_kind_3(uint32_t /*main*/, uint16_t /*zoom*/, int16_t /*y_offset*/) {} // not built yet
