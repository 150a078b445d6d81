// Test support: the board-bus writes that the routines under test make,
// taken through the bus's write-observer hook and kept when they fall in one
// of the watched address ranges.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

struct bus_write {
    uint32_t address; // the word's even address, as the observer sees it
    uint16_t data;
    uint16_t lanes;
    bool operator==(const bus_write&) const = default;
};

// A range of 68000 addresses, `from` up to but not including `to`.
struct bus_range {
    uint32_t from;
    uint32_t to;
};

// Installs the observer and empties the log; writes in any of the ranges are
// kept from now on (every write when the list is empty).
void start_bus_write_log(std::initializer_list<bus_range> ranges = {});
// Puts back the observer that was installed before (the log stays readable).
void stop_bus_write_log();
// The kept writes in order, or those within one range.
const std::vector<bus_write>& bus_writes();
std::vector<bus_write> bus_writes_in(uint32_t from, uint32_t to);
void forget_bus_writes();
