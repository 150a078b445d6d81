// The set-piece and wait commands of the object program.
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer).
void become_platform_0249d8(uint32_t head, uint32_t operands);
void wait_for_type_state_3(uint32_t head, uint32_t operands);
void wait_12_frames(uint32_t head, uint32_t operands);
void set_angle_mode_and_speed_029166(uint32_t head, uint32_t operands);
void run_set_piece_0416a6(uint32_t head, uint32_t operands);
