// Behaviour routines that the projectiles and the aiming routines share: the
// bending flight of a falling projectile and the random retarget countdown.
#pragma once

#include <cstdint>

// Counts +0x30 down and, when it runs out, turns the angle one step toward
// 128 (straight down) and sets the speeds from it.
void bend_flight_angle_toward_128(uint32_t record);
// +0x72 = 16, 32, 48 or 64 from a drawn number.
void set_random_countdown_16_to_64(uint32_t record);
