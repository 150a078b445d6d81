// Routines of the riders' poses, parts and movement that the jumps, landings
// and knock-downs call and that other work builds. Each body does nothing yet.
#pragma once

#include <cstdint>

// The body pose chosen by the aim angle from a pair (high word, low word).
void pose_player_by_angle(uint32_t body, uint32_t pose_pair);
// The pose again, for the rider's kind.
void reapply_pose_for_kind(uint32_t body);
// The upper pose `pose` built again with the upper hold byte.
void reapply_saved_pose(uint32_t body, uint16_t pose);
// Body pose `pose` built with hold byte `hold`; the upper pose from A +0x28.
void build_player_pose(uint32_t body, uint16_t pose, uint8_t hold);
// The body pose of the current body script again.
void reset_player_body_pose(uint32_t main);
// The mounted body pose re-based on the horse's.
void start_horse_body_pose(uint32_t main);
// Releases the part of kind 6 of the block.
void release_player_part_kind_6(uint32_t body);
// An effect part of kind 2 with the zoom and y offset given.
void spawn_player_part_kind_2(uint32_t body, uint8_t zoom, uint8_t y_offset);
// Body pose `pose` with hold byte `hold`, the parts built again.
void rebuild_player_pose(uint32_t body, uint16_t pose, uint8_t hold);
// Firing resumes when the fire button is still held.
void repeat_fire_while_held(uint32_t main);
// Releases the part of kind 8 of the block.
void release_player_part_kind_8(uint32_t body);
// Places a second body at its main record's position plus the pose's offset.
void place_at_pose_offset(uint32_t main, uint32_t second);
// Puts the rider on the stage object it rides and the ride's pose.
void place_player_on_ridden_object(uint32_t main, uint32_t object);
void pose_player_for_ride(uint32_t main);
// The pose again with the body at its rest height.
void reset_player_pose_with_height(uint32_t main);
// The dust of a slide: a part of kind 3 (zoom, y offset) on ground kind 4,
// else a part of kind 1.
void spawn_player_part_kind_3(uint32_t body, uint8_t zoom, uint8_t y_offset);
void spawn_player_part_kind_1(uint32_t body);
