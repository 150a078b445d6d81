// The player code's reads through the bus: program-data words, and longs read
// as two words (its byte writes are the bus's own bus_write_byte).
#pragma once

#include <cstdint>

#include "runtime/src/bus.h"

inline uint16_t bus_word(uint32_t address) { return bus_read_word(address, lane_both); }
inline uint32_t bus_long(uint32_t address) { return uint32_t(bus_word(address)) << 16 | bus_word(address + 2); }
