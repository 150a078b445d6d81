// What the probe and the tests that read its lines share: the seeded input
// of a device for a frame and the chained hash of the merged inputs.
#pragma once

#include <cstdint>

// The 2 input bytes of a device's player for an input frame: control bits
// and the present bit.
inline void probe_input(uint32_t seed, uint32_t frame, uint32_t player, uint8_t out[2])
{
    uint64_t x = (uint64_t(seed) << 32) ^ (uint64_t(frame) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(player) << 20);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    out[0] = uint8_t(x & 0x3F);
    out[1] = uint8_t(0x80 | ((x >> 8) & 1));
}

// FNV-1a over the bytes, chained from the previous frame's hash.
inline uint64_t probe_hash(uint64_t previous, const uint8_t* bytes, uint32_t length)
{
    uint64_t h = previous;
    for (uint32_t i = 0; i < length; ++i) {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}
constexpr uint64_t probe_hash_start = 0xCBF29CE484222325ull;
