// The VP7330 model.
#include "sound/vp7330.h"

#include <cstring>

// Models a four-voice sample player whose whole state is this one global record. Register writes
// set pitch, length, start, volume and pan, and a key write starts or stops voices. Each call for
// an output sample then steps the playing voices, fetching bytes from the memory given at reset,
// and mixes them into a clamped stereo pair. Reset comes first, since it clears everything and
// keeps only a pointer to that memory.
vp7330_record vp7330;

namespace {

// Pan position -> left and right factors on a scale of 65536.
constexpr int32_t pan_factors[8][2] = {
    {0, 0},         {65536, 0},     {59870, 26656}, {53684, 37950},
    {46341, 46341}, {37950, 53684}, {26656, 59870}, {0, 65536},
};

constexpr int8_t adpcm_deltas[16] = {0, 1, 2, 4, 8, 16, 32, 64, -128, -64, -32, -16, -8, -4, -2, -1};

void update_gains(vp7330_voice& v)
{
    v.left_gain = int32_t(v.volume) * pan_factors[v.pan][0];
    v.right_gain = int32_t(v.volume) * pan_factors[v.pan][1];
}

// The 21-bit address wraps before being reduced to the memory size, so playing backwards from
// start 0, offset 1 reads 0x1FFFFF modulo that size.
uint8_t memory_byte(const vp7330_voice& v, uint32_t offset, bool reverse)
{
    if (!vp7330.memory || vp7330.memory_size == 0)
        return 0;
    uint32_t o = reverse ? 0u - offset : offset;
    return vp7330.memory[((v.start + o) & 0x1FFFFF) % vp7330.memory_size];
}

void write_key(uint8_t k)
{
    // Only a rising key bit starts a voice. One that ended by itself needs its bit cleared before
    // it can play again.
    uint8_t started = uint8_t(k & ~vp7330.key);
    for (int i = 0; i < 4; ++i) {
        vp7330_voice& v = vp7330.voices[i];
        v.reverse = (k >> (4 + i)) & 1;
        if (started & (1 << i)) {
            // Adding the 64 clocks of the next sample gives 0x1000, so the first fetch happens at
            // once.
            v.counter = 0xFC0;
            v.sample = 0;
            v.playing = 1;
            v.position = v.adpcm ? 1 : 0;
        } else if (!(k & (1 << i))) {
            v.position = 0;
            v.sample = 0;
            v.playing = 0;
        }
    }
    vp7330.key = k;
}

// Steps a voice through the chip clocks of one sample and adds its output.
void step_voice(vp7330_voice& v, int32_t& left, int32_t& right)
{
    v.counter = uint16_t(v.counter + 64);
    // Each fetch lasts 0x1000 - pitch clocks: pitch 0xF00 gives 256 clocks, or one fetch every
    // four samples, while 0xFFF gives up to 64 fetches in one.
    while (v.counter > 0xFFF) {
        v.position++;
        v.counter = uint16_t(v.counter + v.pitch - 0x1000);
        uint32_t s = v.adpcm ? v.position >> 1 : v.position;
        // The length is inclusive and counts bytes, even for ADPCM with its two steps per byte.
        if (s > v.length) {
            if (!v.loop) {
                v.playing = 0;
                return;
            }
            v.position = 0;
            s = 0;
            v.sample = 0;
        }
        uint8_t b = memory_byte(v, s, v.reverse);
        // The low nibble is used at even positions, the high one at odd, and the sum wraps at 8
        // bits instead of saturating.
        if (v.adpcm)
            v.sample = int8_t(uint8_t(v.sample + adpcm_deltas[(v.position & 1) ? b >> 4 : b & 0xF]));
        else
            v.sample = int8_t(b);
    }
    left += (int32_t(v.sample) * v.left_gain) >> 15;
    right += (int32_t(v.sample) * v.right_gain) >> 15;
}

int16_t clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); }

} // namespace

void vp7330_reset(const uint8_t* memory, uint32_t memory_size)
{
    std::memset(&vp7330, 0, sizeof vp7330);
    vp7330.memory = memory;
    vp7330.memory_size = memory_size;
}

void vp7330_write(uint32_t address, uint8_t value)
{
    uint32_t r = address & 0x3F;
    if (r >= 0x08 && r < 0x28) {
        // Eight registers per voice: 0x1D selects voice 2 and its register 5, the middle byte of
        // the start address.
        vp7330_voice& v = vp7330.voices[(r - 8) >> 3];
        switch (r & 7) {
        case 0: v.pitch = uint16_t((v.pitch & 0xF00) | value); break;
        case 1: v.pitch = uint16_t((v.pitch & 0x0FF) | (value & 0xF) << 8); break;
        case 2: v.length = uint16_t((v.length & 0xFF00) | value); break;
        case 3: v.length = uint16_t((v.length & 0x00FF) | value << 8); break;
        case 4: v.start = (v.start & 0x1FFF00) | value; break;
        case 5: v.start = (v.start & 0x1F00FF) | uint32_t(value) << 8; break;
        case 6: v.start = (v.start & 0x00FFFF) | uint32_t(value & 0x1F) << 16; break;
        case 7:
            v.volume = value & 0x7F;
            update_gains(v);
            break;
        }
        return;
    }
    switch (r) {
    case 0x28: write_key(value); break;
    case 0x2A:
        for (int i = 0; i < 4; ++i) {
            vp7330.voices[i].loop = (value >> i) & 1;
            vp7330.voices[i].adpcm = (value >> (4 + i)) & 1;
        }
        break;
    case 0x2C:
    case 0x2D: {
        int first = r == 0x2C ? 0 : 2;
        vp7330.voices[first].pan = value & 7;
        vp7330.voices[first + 1].pan = (value >> 3) & 7;
        update_gains(vp7330.voices[first]);
        update_gains(vp7330.voices[first + 1]);
        break;
    }
    case 0x2F: vp7330.mode = value; break;
    default: break;
    }
}

uint8_t vp7330_read(uint32_t address)
{
    uint32_t r = address & 0x3F;
    if (r == 0x29) {
        uint8_t flags = 0;
        for (int i = 0; i < 4; ++i)
            if (vp7330.voices[i].playing)
                flags |= uint8_t(1 << i);
        return flags;
    }
    if (r == 0x2E && (vp7330.mode & 1)) {
        // This port shares voice 0's position with playback, so each read moves it on, wrapping
        // after 0xFFFF.
        vp7330_voice& v = vp7330.voices[0];
        uint8_t b = memory_byte(v, v.position, false);
        v.position = (v.position + 1) & 0xFFFF;
        return b;
    }
    return 0;
}

void vp7330_sample(int16_t out[2])
{
    int32_t left = 0;
    int32_t right = 0;
    // With this bit clear the output is silent and the voices hold their positions.
    if (vp7330.mode & 2)
        for (vp7330_voice& v : vp7330.voices)
            if (v.playing)
                step_voice(v, left, right);
    out[0] = clamp16(left);
    out[1] = clamp16(right);
}
