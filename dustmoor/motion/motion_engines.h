// The motion engines: object-program commands that load their probe record,
// mirror its look-ahead for a leftward object and run the handler of the
// head's mode +0x2A. The handler of each mode is fixed here; a mode past an
// engine's last does nothing. Engine 0x0490e6 also holds its linked record
// +0x40 above the object every frame.
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer); no operand is read.
void motion_engine_0459aa(uint32_t head, uint32_t operands);
void motion_engine_0490e6(uint32_t head, uint32_t operands);
void motion_engine_04af92(uint32_t head, uint32_t operands);
void motion_engine_04b894(uint32_t head, uint32_t operands);
