#include "dustmoor/objects/attack_records.h"

void run_part_attack_records(uint32_t /*head*/) {} // not built yet
