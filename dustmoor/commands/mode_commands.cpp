#include "dustmoor/commands/mode_commands.h"

// 0x028788
void brother_boss_mode_handler_028788(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x029ADC
void object_mode_handler_029adc(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
