#include "dustmoor/commands/mode_commands.h"

// 0x02792E
void enemy_mode_handler_02792e(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0292A6
void object_mode_handler_0292a6(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
