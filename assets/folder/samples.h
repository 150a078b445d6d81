// The samples of an assets folder (sounds/samples.txt with WAV files) and the
// WAV reader.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t sample_region_size = 0x100000;

// The message buffer of the sound loaders (samples and sound data; 512 bytes).
char* sound_message();

// Reads a file whole with a 0 byte added; none and the message "%.400s
// cannot be read" or "%.400s cannot be read whole" on failure.
uint8_t* read_sound_file(const char* path, size_t* size, const char** message);

// The levels of a WAV file (unsigned 8-bit, 0x80 silence): a new buffer in
// *levels (freed with free; none when the file has no levels), or a message.
const char* read_wav_levels(const char* folder, const char* name, uint8_t** levels, size_t* count);
// The same on the file's bytes in memory; `name` is the WAV's name for messages.
const char* parse_wav_levels(const uint8_t* bytes, size_t size, const char* name, uint8_t** levels,
                             size_t* count);

// Fills the region image (0x100000 bytes) from sounds/samples.txt. On
// success the presence map (may be absent) is all 1s, on failure all 0s.
const char* load_samples(const char* folder, uint8_t* image, uint8_t* presence);
