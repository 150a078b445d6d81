// The motion engines: object-program commands that run the handler of the
// head's mode +0x2A.
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer).
void motion_engine_0459aa(uint32_t head, uint32_t operands);
void motion_engine_0490e6(uint32_t head, uint32_t operands);
void motion_engine_04af92(uint32_t head, uint32_t operands);
void motion_engine_04b894(uint32_t head, uint32_t operands);
