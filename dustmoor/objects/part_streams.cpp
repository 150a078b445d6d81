#include "dustmoor/objects/part_streams.h"

void run_part_streams(uint32_t /*head*/) {} // not built yet
