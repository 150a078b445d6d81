// Tile animations of the stages.
#pragma once

#include <cstdint>

void start_tile_animations(uint32_t table);
void step_tile_animations();
