// A model of the board's VP7330 sample chip: four voices that play 8-bit PCM
// or 4-bit ADPCM samples from the sample memory, each with its own pitch,
// length, volume, pan, loop and reverse, mixed into one stereo sample every
// 64 chip clocks. Registers are addressed by Z80 address & 0x3F.
#pragma once

#include <cstdint>

struct vp7330_voice {
    uint32_t position; // steps since key-on (nibbles for ADPCM, bytes for PCM)
    int32_t left_gain;
    int32_t right_gain;
    uint16_t counter; // pitch counter, one unit a chip clock
    int8_t sample;
    uint8_t playing;
    uint32_t start;  // 21-bit byte address
    uint16_t length; // last byte offset played
    uint16_t pitch;  // 12 bits
    uint8_t volume;  // 7 bits
    uint8_t pan;     // 3 bits
    uint8_t loop;
    uint8_t adpcm;
    uint8_t reverse;
};

struct vp7330_record {
    const uint8_t* memory;
    uint32_t memory_size;
    uint8_t key;  // register 0x28 as last written
    uint8_t mode; // register 0x2F: bit 1 output on, bit 0 memory read-back on
    vp7330_voice voices[4];
};

extern vp7330_record vp7330;

void vp7330_reset(const uint8_t* memory, uint32_t memory_size);
void vp7330_write(uint32_t address, uint8_t value);
uint8_t vp7330_read(uint32_t address);
// One stereo sample: out[0] left, out[1] right.
void vp7330_sample(int16_t out[2]);
