// Checked accessors of the two byte-reversed RAMs by 68000 address.
//
// Native routines read and write work-RAM and sprite-RAM variables through
// these, never through a host array indexed by an unmasked address: a value
// that does not lie wholly inside its area is reported (the program stops, or
// with DUSTMOOR_RAM_SURVEY the access is logged and taken inside the area).
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/src/board.h"
#include "runtime/src/m68k_runtime.h"

// Host offset of the lowest byte of a value of `size` bytes at 68000 address
// `address` in a byte-reversed 16 KB area, after the bounds report. A stretch
// that would run past the area (only after a logged report) is clamped inside.
inline uint32_t reversed_offset(uint32_t address, uint32_t size, uint32_t area_start,
                                void (*report)(uint32_t, uint32_t))
{
    address &= 0xFFFFFF;
    if (size > 0x4000 || address - area_start > 0x4000 - size)
        report(address, size);
    if (size > 0x4000)
        size = 0x4000;
    uint32_t end = 0x4000 - (address & 0x3FFF);
    return end >= size ? end - size : 0;
}

inline uint32_t work_ram_offset(uint32_t address, uint32_t size)
{
    return reversed_offset(address, size, work_ram_start, report_work_ram_overrun);
}
inline uint32_t sprite_ram_offset(uint32_t address, uint32_t size)
{
    return reversed_offset(address, size, sprite_ram_start, report_sprite_ram_overrun);
}

// Little-endian host values at an offset (the areas are byte-reversed).
inline uint16_t host_word(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
inline uint32_t host_long(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
inline void set_host_word(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void set_host_long(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline uint8_t read_work_byte(uint32_t a) { return board.work_ram[work_ram_offset(a, 1)]; }
inline uint16_t read_work_word(uint32_t a) { return host_word(board.work_ram + work_ram_offset(a, 2)); }
inline uint32_t read_work_long(uint32_t a) { return host_long(board.work_ram + work_ram_offset(a, 4)); }
inline void write_work_byte(uint32_t a, uint8_t v) { board.work_ram[work_ram_offset(a, 1)] = v; }
inline void write_work_word(uint32_t a, uint16_t v) { set_host_word(board.work_ram + work_ram_offset(a, 2), v); }
inline void write_work_long(uint32_t a, uint32_t v) { set_host_long(board.work_ram + work_ram_offset(a, 4), v); }

inline uint8_t read_sprite_byte(uint32_t a) { return board.sprite_ram[sprite_ram_offset(a, 1)]; }
inline uint16_t read_sprite_word(uint32_t a) { return host_word(board.sprite_ram + sprite_ram_offset(a, 2)); }
inline uint32_t read_sprite_long(uint32_t a) { return host_long(board.sprite_ram + sprite_ram_offset(a, 4)); }
inline void write_sprite_byte(uint32_t a, uint8_t v) { board.sprite_ram[sprite_ram_offset(a, 1)] = v; }
inline void write_sprite_word(uint32_t a, uint16_t v) { set_host_word(board.sprite_ram + sprite_ram_offset(a, 2), v); }
inline void write_sprite_long(uint32_t a, uint32_t v) { set_host_long(board.sprite_ram + sprite_ram_offset(a, 4), v); }
