#include "dustmoor/stages/stage_map.h"

void build_stage_map(uint8_t) {} // not built yet
void set_up_scene(uint8_t) {}    // not built yet
