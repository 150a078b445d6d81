// The object system's random numbers: the game generator, seeded by the
// players' inputs, the frame count and the caller's register, and the
// attract generator, which repeats at every demo.
#pragma once

#include <cstdint>

// Draws a number with the caller's result register: in a game its bits 8-15
// take part and its low word is replaced; outside a game the whole register
// becomes the number. Returns the low word.
uint16_t draw_random_number(uint32_t* result);
// A number in [lo, hi) (the span wraps when hi is below lo): the result
// register's value, the number in its low word. The value is also left in
// the result cell, which the draw uses as its register, so that a caller's
// next draw in a game mixes it in as the board's does.
uint32_t random_in_range(uint16_t lo, uint16_t hi);
