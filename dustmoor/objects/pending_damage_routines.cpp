#include "dustmoor/objects/pending_damage_routines.h"

void arm_part_attack_record(uint32_t /*part*/, uint32_t /*attack_record*/) {} // not built yet
