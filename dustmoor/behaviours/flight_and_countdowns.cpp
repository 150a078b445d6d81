#include "dustmoor/behaviours/flight_and_countdowns.h"

void bend_flight_angle_toward_128(uint32_t /*record*/) {} // not built yet
