#include "dustmoor/objects/random_numbers.h"

uint16_t draw_random_number() { return 0; } // not built yet
