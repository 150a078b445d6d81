#include "dustmoor/behaviours/behaviour_stops.h"

void set_mode_7_and_stop(uint32_t /*record*/) {} // not built yet
void set_mode_1_and_stop(uint32_t /*record*/) {} // not built yet
void set_mode_38_and_stop(uint32_t /*record*/) {} // not built yet
void ride_object_mode_11(uint32_t /*record*/, uint32_t /*carrier*/) {} // not built yet
