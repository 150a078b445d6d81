// The behaviour tables: entries that run, once a frame, the handler that an
// object's mode +0x2A selects from a table of handler addresses in the
// program data. The tables and the probe records are read from the program
// data as they run; an address is resolved against the known handlers, and
// any other value does nothing. Four entries are object-program commands
// (which never advance the program step), one is a state of the enemy type
// routines.
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer); no operand is read. The
// tables 0x01CB3C and 0x01E9FA first count the stay countdown (the word
// +0x74 of the record at +0x80) down to 0.
void enter_behaviour_table_01bdd8(uint32_t head, uint32_t operands);
void enter_behaviour_table_01cb3c(uint32_t head, uint32_t operands);
void enter_behaviour_table_01e9fa(uint32_t head, uint32_t operands);
void enter_behaviour_table_0205e0(uint32_t head, uint32_t operands);
// The entry that type routines run as one of their states: (head, the type
// routine's state argument, which it does not read).
void enter_behaviour_table_01c4d8(uint32_t head, uint32_t state4);

// The dispatchers: the 8-byte probe record at probe_record, its look-ahead x
// mirrored for a leftward object (facing +0x2B not 0, or bit 7 of the
// direction +0x26), then the handler of the long at table + 4 x mode.
void dispatch_behaviour_handler(uint32_t record, uint32_t probe_record, uint32_t table);
void run_behaviour_table_by_angle(uint32_t record, uint32_t probe_record, uint32_t table);
