// The object loop's type dispatch: the routine behind a type-table entry.
#pragma once

#include <cstdint>

// Runs the type routine at the 68000 address `routine` for the head, with
// the state argument (4 × +0x31 as a 16-bit word); an address that is none
// of the known targets runs nothing.
void run_type_routine(uint32_t routine, uint32_t state4, uint32_t record);
