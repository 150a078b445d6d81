// The behaviour-table entries: object-program commands that run the behaviour
// handler of the head's mode through their handler tables. The key of each is
// the address of the table entry the program names (0x01BDBE runs
// enter_behaviour_table_01bdd8).
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer).
void enter_behaviour_table_01bdd8(uint32_t head, uint32_t operands);
// The entry that type routines run as one of their states: (head, the type
// routine's state argument).
void enter_behaviour_table_01c4d8(uint32_t head, uint32_t state4);
void enter_behaviour_table_01cb3c(uint32_t head, uint32_t operands);
void enter_behaviour_table_01e9fa(uint32_t head, uint32_t operands);
void enter_behaviour_table_0205e0(uint32_t head, uint32_t operands);
