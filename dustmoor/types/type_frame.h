// The frame that the object type routines share: state-table entries read
// from the program data, the ends of an object, the boss tune helpers and the
// angle helpers.
#pragma once

#include <cstdint>

// The big-endian long at this 24-bit address of the program data; 0 when the
// assets hold any of its four bytes not, and then *missing = true (else
// false). Reads nothing else and logs nothing.
uint32_t program_long_or_zero(uint32_t address, bool* missing);

// The entry at table + int16(offset) (24-bit) of a table of 68000 addresses
// in the program data, 0 where the assets lack one of its bytes. The first
// missing entry of each table writes one line to standard error,
// "<what> at <address> in the assets" (the entry's address as six hexadecimal
// digits), so a routine's catch-all runs instead of the program stopping.
uint32_t logged_table_entry(const char* what, uint32_t table, uint32_t offset);

// A type routine's state-table entry for its argument (4 × the signed state):
// logged as "Object types: no state entry".
uint32_t state_table_entry(uint32_t table, uint32_t state4);
