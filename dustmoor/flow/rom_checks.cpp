#include "dustmoor/flow/rom_checks.h"

void sum_tile_roms(uint32_t*, uint32_t*, uint32_t*, uint32_t*) {} // not built yet
