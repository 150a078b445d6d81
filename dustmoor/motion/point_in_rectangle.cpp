#include "dustmoor/motion/point_in_rectangle.h"

uint16_t test_point_in_rectangle(uint32_t /*record*/, uint32_t /*rectangle*/) { return 0; } // not built yet
