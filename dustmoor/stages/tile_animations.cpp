#include "dustmoor/stages/tile_animations.h"

void start_tile_animations(uint32_t) {} // not built yet
void step_tile_animations() {}          // not built yet
