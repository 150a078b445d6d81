#include "dustmoor/objects/hit_damage.h"

void apply_hit_damage(uint32_t /*head*/) {} // not built yet
