// The player routines that bring a joined rider into play before the control
// routine takes over: the ride-in on horseback (0x04FF58, six states), the
// ride under control up to the entry point (0x05016C) and the one-frame start
// of a walk-in (0x0501C4); the hand-over to the automatic routine when a
// scene begins, and the reading of the player's controls.
#pragma once

#include <cstdint>

void player_routine_04ff58(uint32_t main); // 0x04FF58
void player_routine_05016c(uint32_t main); // 0x05016C
void player_routine_0501c4(uint32_t main); // 0x0501C4
void start_player_auto_state_13(uint32_t main);
// +0x70 = this frame's input (down held alone acts only in its fifth frame),
// +0x71 = the bits newly pressed against the previous input byte; gives +0x71.
uint8_t read_player_controls(uint32_t main);

void start_player_ride_in(uint32_t main);
void pose_player_ride_in(uint32_t main);
void show_player_ride_in(uint32_t main);
void sync_player_ride_in(uint32_t main);
void wait_player_ride_in(uint32_t main);
void finish_player_ride_in(uint32_t main);
