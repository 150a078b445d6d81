// The enemies' projectiles: 14 slots 0x183880-0x183F7F, run once a game
// frame right after the object loop. Each slot's kind routine (type byte
// +0x20) runs the state routine of its type state +0x31; the runner then
// animates, moves, culls and places the projectile.
#pragma once

#include <cstdint>

// The 14 slots, 0x80 bytes apart; they follow the players' shots.
constexpr uint32_t projectile_slots_first = 0x183880;
constexpr uint32_t projectile_slot_count = 14;

// The frame's projectiles, then the launch-request byte cleared.
void run_projectiles();
// The 14 slots once, in address order.
void run_projectile_slots();

// One frame of motion, only in flight (pose 1).
void integrate_projectile_motion(uint32_t record);
// Frees a projectile outside the picture.
void cull_offscreen_projectile(uint32_t record);
// Sprite position and box centre from the position and their offsets.
void update_sprite_position(uint32_t record);

// The six kind routines: (4 × the signed state as a 16-bit word, record).
void projectile_kind_029948(uint32_t state4, uint32_t record);
void projectile_kind_0449ec(uint32_t state4, uint32_t record);
void projectile_kind_044ab4(uint32_t state4, uint32_t record);
void projectile_kind_044afc(uint32_t state4, uint32_t record);
void projectile_kind_044b6a(uint32_t state4, uint32_t record);
void projectile_kind_044cd6(uint32_t state4, uint32_t record);

// The state routines that the kinds share.
void projectile_state_044a34(uint32_t record);
void projectile_state_044aa2(uint32_t record);
void projectile_state_044b2a(uint32_t record);
void projectile_state_044bc0(uint32_t record);
void projectile_state_044cf2(uint32_t record);
void projectile_state_044d40(uint32_t record);
