// The attack fire step, part aiming and the part-signal wait.
#pragma once

#include <cstdint>

// Object-program command: (head, operand pointer).
void wait_for_part_signal_024398(uint32_t head, uint32_t operands);
