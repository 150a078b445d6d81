#include "dustmoor/objects/attack_fire.h"

// 0x024398
void wait_for_part_signal_024398(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
