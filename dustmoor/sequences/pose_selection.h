// Pose selection: the routines through which the rider's states pose it. Each
// chooses a pose or pose script (a constant, a pose pair by the +0x27 bit 1
// flag, the rider kind, its direction or stance) and builds it as the body
// pose (from the main record, +0x21 cleared first, auxiliary +0x28 set after)
// or the upper pose (from auxiliary +0x28). A pose pair holds the pose used
// without the flag in its low word and the one used with it in its high word;
// a script pair holds them in its low byte and the byte above it.
#pragma once

#include <cstdint>

// Body pose scripts.
void start_player_pose(uint32_t main, uint16_t script);
void start_player_pose_script(uint32_t main, uint32_t script_pair);
// Body poses.
void rebuild_player_pose(uint32_t main, uint16_t pose, uint8_t hold);
void reapply_player_pose_default(uint32_t main, uint16_t pose);
void start_player_pose_6_parts(uint32_t main);
void start_player_pose_saved_flag(uint32_t main, uint32_t pose_pair);
void pose_player_by_angle(uint32_t main, uint32_t pose_pair);
// Body pose 1 and the resting upper pose, the standing box; status bit 7 and
// +0x12 cleared.
void reset_player_body_pose(uint32_t main);
void reset_player_pose_with_height(uint32_t main);
void pose_player_by_sprite_code(uint32_t main);
// The index 0-7 of a riding body pose within its run of eight (205-212,
// 286-293 or 303-310); a pose in none of them gives pose - 303 (16 bits).
constexpr uint16_t riding_pose_index(uint16_t pose)
{
    uint16_t i = uint16_t(pose - 205);
    if (i > 7)
        i = uint16_t(pose - 286);
    if (i > 7)
        i = uint16_t(pose - 303);
    return i;
}
// Upper pose scripts.
void start_player_upper_pose(uint32_t main, uint16_t script);
void start_pose_with_flag_27(uint32_t main, uint32_t script_pair);
void reapply_pose_bit1(uint32_t main, uint16_t script);
// Upper poses.
void reapply_saved_pose(uint32_t main, uint16_t pose, uint8_t hold);
void reapply_saved_pose_plain(uint32_t main, uint16_t pose);
void reapply_saved_pose_blink(uint32_t main);
void reapply_pose_by_flag(uint32_t main, uint32_t pose_pair);
void reapply_pose_for_kind(uint32_t main);
void pose_by_rider_index(uint32_t main);
// Poses composed from the stance and direction.
void pose_player_by_direction(uint32_t main);
void update_player_stance_pose(uint32_t main);
