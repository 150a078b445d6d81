#include "dustmoor/behaviours/flight_and_countdowns.h"

void bend_flight_angle_toward_128(uint32_t /*record*/) {} // not built yet

void set_random_countdown_16_to_64(uint32_t /*record*/) {} // not built yet
