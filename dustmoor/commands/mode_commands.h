// The mode commands: object-program commands that switch on the head's mode
// byte +0x2A themselves and stay on their step while the mode changes.
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer).
void enemy_mode_handler_021a72(uint32_t head, uint32_t operands);
void enemy_mode_handler_0222aa(uint32_t head, uint32_t operands);
void boss_mode_handler_02306c(uint32_t head, uint32_t operands);
void enemy_mode_handler_02792e(uint32_t head, uint32_t operands);
void brother_boss_mode_handler_028788(uint32_t head, uint32_t operands);
void object_mode_handler_0292a6(uint32_t head, uint32_t operands);
void object_mode_handler_029adc(uint32_t head, uint32_t operands);
