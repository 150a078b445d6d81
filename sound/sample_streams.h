// The sound board's inside: the sample streams of the two chips, the mixing
// of a frame's samples and the state that the Z80 memory map shares with the
// board's frame.
#pragma once

#include <cstdint>

#include "sound/z80_runtime.h"

// A growable buffer of interleaved left/right floats, produced by one chip
// model as the Z80 program touches it and taken once a frame.
struct sample_stream {
    float* pending;
    uint64_t pending_count; // floats, two a sample
    uint64_t capacity;      // floats
    uint64_t taken_total;   // samples
    uint64_t produced_total;
    float* taken;
    uint64_t taken_count; // floats
    uint64_t taken_capacity;
    // The earliest Z80 time at which one more sample than produced is due.
    uint64_t next_due_time;
};

extern sample_stream fm_stream;
extern sample_stream pcm_stream;

struct sound_board_state_record {
    uint8_t sound_to_main[2]; // the bytes the Z80 last wrote to 0xFA02 and 0xFA03
    bool connected;           // Z80 writes to 0xFA02 / 0xFA03 reach sound_latches
};
extern sound_board_state_record sound_board_state;

// Bring a chip's stream up to the samples due by Z80 time t.
void catch_up_fm_stream(uint64_t t);
void catch_up_pcm_stream(uint64_t t);
// The same, checking inline first whether a sample is due at all (the Z80
// program polls the chips in tight loops).
inline void catch_up_fm_stream_to(uint64_t t)
{
    if (t >= fm_stream.next_due_time)
        catch_up_fm_stream(t);
}
inline void catch_up_pcm_stream_to(uint64_t t)
{
    if (t >= pcm_stream.next_due_time)
        catch_up_pcm_stream(t);
}

// Moves up to the samples before `target` out of pending into taken.
void take_stream_samples(sample_stream& stream, uint64_t target);

// One output value: (pcm x 0.7 + fm) x 32768 in single precision, truncated
// and clamped to 16 bits.
int16_t mix_sample(float pcm, float fm);

// The hooks connect_sound_board installs.
void catch_up_sound_board();
void raise_sound_irq();

// Stand-in sound program until the translated one is linked: it reports a
// started board with passing self-tests, paces its main loop on the YM2151's
// timer B like the real program and takes the 68000's codes without playing.
extern const sound_program_entry_table silent_sound_program;
