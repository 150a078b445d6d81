#include "dustmoor/objects/map_patch_steps.h"

void step_map_patch_script(uint32_t /*head*/, uint32_t /*step*/) {} // not built yet
// 0x023DC0
void pick_speed_023dc0(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0249C2
void wait_for_type_state_0249c2(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
