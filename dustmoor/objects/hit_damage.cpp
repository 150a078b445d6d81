#include "dustmoor/objects/hit_damage.h"

void apply_hit_damage(uint32_t /*head*/) {} // not built yet
// 0x0219EE
void handle_object_hit(uint32_t /*record*/) {} // not built yet
