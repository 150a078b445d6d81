// The object system's shared arithmetic: angles of distance vectors, speed
// components along an angle, the nearest player and the targeted player.
#pragma once

#include <cstdint>
