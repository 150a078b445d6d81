#include "dustmoor/sequences/pose_routines.h"

void start_player_pose(uint32_t /*body*/, uint16_t /*pose*/) {}                    // not built yet
void start_player_upper_pose(uint32_t /*body*/, uint16_t /*pose*/) {}              // not built yet
void start_player_pose_6_parts(uint32_t /*body*/) {}                               // not built yet
void pose_player_by_direction(uint32_t /*body*/) {}                                // not built yet
void reapply_pose_by_flag(uint32_t /*body*/, uint32_t /*pose_pair*/) {}            // not built yet
void reapply_player_pose_default(uint32_t /*body*/, uint16_t /*pose*/) {}          // not built yet
void reapply_saved_pose_blink(uint32_t /*body*/) {}                                // not built yet
void set_part_hit_box(uint32_t /*body*/, uint8_t /*index*/, uint32_t /*table*/) {} // not built yet
uint32_t get_player_pose_pointer(uint32_t /*main*/, uint16_t /*script*/) { return 0; } // not built yet
void set_player_pose_from_script(uint32_t /*record*/, uint32_t /*script_position*/) {} // not built yet
void run_player_auto_state(uint32_t /*body*/) {}                                  // not built yet
void run_player_kind_state(uint32_t /*main*/) {}                                   // not built yet
