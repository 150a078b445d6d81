// Getting onto the horse: the walk to the horse's x, the steer to the mount
// point of the rider kind, and the steering step the automatic states share.
// Each takes the rider's main record M (auxiliary record M + 0x80).
#pragma once

#include <cstdint>

// Speeds of 512 toward (dx, dy), then pose_player_for_steering.
void steer_player_toward_target(uint32_t main, int16_t dx, int16_t dy);
// Body script 38, the upper pose hidden, the flip by the x speed, player_state + 1.
void pose_player_for_steering(uint32_t main);
// Target x in auxiliary +0x2C, x speed +-512 toward it, walking poses, state 20.
void start_walk_to_target_x(uint32_t main, uint16_t target);
// The walk to the horse of the stage and rider kind under the kind state.
void start_walk_to_horse(uint32_t main);
// The walk to the target in auxiliary +0x2C again, state 47, its walk state.
void resume_walk_to_target(uint32_t main);
