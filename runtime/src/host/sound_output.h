// Sound output: the frame's samples of the sound board go to the audio
// device's queue, with the volume applied and the backlog kept short.
#pragma once

#include <cstdint>

// Where queued sound goes: the audio device, or a test's recorder.
using sound_sink_function = void (*)(const void* bytes, uint32_t size);

// One frame's queueing decision on `count` 16-bit values (interleaved
// stereo): dropped when more than six frames' worth of bytes are queued
// already; an empty queue first gets two blocks of silence of
// min(bytes, 4096); then the samples, scaled by volume / 5 (0-10) and clamped
// unless volume is 5. Returns the number of bytes put.
uint32_t queue_sound_samples(const int16_t* samples, uint32_t count, uint32_t queued, int volume,
                             sound_sink_function sink);

// Opens the default playback device: signed 16-bit little-endian stereo at
// the sound board's rate, 1024 sample frames a buffer. Without a device the
// program runs silent; the log tells why.
void open_sound_output();
void close_sound_output();
// Drops what waits in the device's queue (a restart of the program).
void clear_sound_output();

// Once a frame (not in fast-forward frames): the sound board's frame output
// to the device, at `volume` (5 is the game's own level).
void queue_frame_sound(int volume);
