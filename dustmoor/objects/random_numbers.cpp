#include "dustmoor/objects/random_numbers.h"

uint16_t draw_random_number(uint32_t* result) { return uint16_t(*result); } // not built yet
uint32_t random_in_range(uint16_t lo, uint16_t /*hi*/) { return lo; }        // not built yet
