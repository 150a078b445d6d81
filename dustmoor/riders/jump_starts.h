// Jump starts of the control states that the movement helpers call; later
// work builds them. Each body does nothing yet.
#pragma once

#include <cstdint>

// Vertical speed 0x600, gravity -64, sound 28.
void start_player_high_jump(uint32_t main);
// Keeps the x and y speeds in auxiliary +0x32 / +0x34 and the jump kind in
// auxiliary +0x40 (bit 7 kept), then starts the jump.
void start_player_jump_from_step(uint32_t main, uint16_t x_speed, uint16_t y_speed, uint8_t kind);
