// The object system's shared arithmetic: angles of distance vectors, speed
// components along an angle, the nearest player and the targeted player.
#pragma once

#include <cstdint>

// The speed components along an angle (x = speed × sine, y = speed × -cosine
// from the velocity table, >> 8) into +0x78 and +0x7C; gives the x component.
int16_t set_velocity_from_angle(uint8_t angle, int16_t speed, uint32_t record);
