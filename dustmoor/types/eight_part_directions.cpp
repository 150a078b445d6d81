#include "dustmoor/types/eight_part_directions.h"

void set_direction_of_eight_parts(uint8_t /*direction*/, uint32_t /*leader*/) {} // not built yet

void face_eight_parts_toward_target(uint32_t /*leader*/) {} // not built yet
