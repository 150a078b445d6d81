// The bending flight of a falling projectile, which the projectiles share
// with the behaviour tables.
#pragma once

#include <cstdint>

// Counts +0x30 down and, when it runs out, turns the angle one step toward
// 128 (straight down) and sets the speeds from it.
void bend_flight_angle_toward_128(uint32_t record);
