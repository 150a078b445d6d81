#include "dustmoor/objects/object_maths.h"

int16_t set_velocity_from_angle(uint8_t /*angle*/, int16_t /*speed*/, uint32_t /*record*/) { return 0; } // not built yet
