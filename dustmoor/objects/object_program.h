// The object program: a table of steps in program data, chosen by a head's
// program index +0x22, whose current step +0x71 names one command.
#pragma once

#include <cstdint>

// Runs the head's program for this frame. Each command gets the head and its
// operand pointer, with the step word in the result cell's low word.
void run_object_program(uint32_t head);

// The most passes of one call: a chain of steps that ask for a re-run ends
// there and goes on from its current step next frame.
constexpr int program_pass_limit = 1024;
