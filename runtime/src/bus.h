// The board's 16-bit bus: every 68000 access that is not a plain work-RAM or
// sprite-RAM variable. Lanes: 0xFF00 the byte at the even address, 0x00FF the
// byte at the odd address, 0xFFFF both. Bit 0 of the address is dropped.
#pragma once

#include <cstdint>

constexpr uint16_t lane_high = 0xFF00;
constexpr uint16_t lane_low = 0x00FF;
constexpr uint16_t lane_both = 0xFFFF;

// The lane of a byte access at this address.
constexpr uint16_t byte_lane(uint32_t address) { return (address & 1) ? lane_low : lane_high; }

uint16_t bus_read_word(uint32_t address, uint16_t lanes);
void bus_write_word(uint32_t address, uint16_t data, uint16_t lanes);

// The byte at the address, through bus_read_word in the byte's lane.
uint8_t bus_read_byte(uint32_t address);
// A 68000 byte write: the byte in its lane of a word write.
void bus_write_byte(uint32_t address, uint8_t value);

// The VT7310's byte lanes (p from 0 to 0x3FFF): tile RAM, or tile ROM while the
// readback flag is set; the write also updates the registers that lie there.
uint8_t vt7310_lane_read(uint32_t p);
void vt7310_lane_write(uint32_t p, uint8_t value);
