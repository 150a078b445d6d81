#include "dustmoor/motion/motion_engines.h"

// 0x0459AA
void motion_engine_0459aa(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0490E6
void motion_engine_0490e6(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x04AF92
void motion_engine_04af92(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x04B894
void motion_engine_04b894(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
