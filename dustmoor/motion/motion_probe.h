// The probe record of a motion engine or a behaviour dispatcher: the four
// offsets from an object's integer x (+0x50) and y (+0x54) at which its mode
// handler probes the terrain. The engine or dispatcher loads them from the
// program data every frame and hands them to the handler by reference; a
// handler that changes one changes it for the rest of that frame only.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

struct motion_probe_record {
    int16_t ground_x_offset; // the ground point, never mirrored
    int16_t ground_y_offset;
    int16_t ahead_x_offset;  // the look-ahead point, negated while the object moves leftward
    int16_t ahead_y_offset;
};

// The 16-bit negation of the look-ahead x offset (-32768 stays).
inline void mirror_look_ahead(motion_probe_record& probe)
{
    probe.ahead_x_offset = int16_t(uint16_t(0 - uint16_t(probe.ahead_x_offset)));
}

// The four big-endian words of an 8-byte record of the program data (or RAM),
// read through the runtime's record reader.
inline std::array<uint16_t, 4> read_four_words(uint32_t address)
{
    const uint8_t* bytes = m68k_read_record(address, 8);
    // Byte k lies at host offset 7 - k, so word k's low host byte is at 6 - 2k.
    return {host_word(bytes + 6), host_word(bytes + 4), host_word(bytes + 2), host_word(bytes)};
}
