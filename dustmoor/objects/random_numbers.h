// The object system's random numbers.
#pragma once

#include <cstdint>

uint16_t draw_random_number();
