// The sound program's data of an assets folder: sound_data/layout.txt, its
// family files and the music of sound_data/music.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t sound_space_size = 0x10000;

// Clears the image (64 KB) and the presence map (may be absent), reads the
// layout and the family files, then compiles the music. None, or the message
// (in the sound loaders' message buffer).
const char* load_sound_data(const char* folder, uint8_t* image, uint8_t* presence);

// A sound data `ref`: NAME or NAME+OFFSET (hexadecimal, 0x optional). False
// with the message set.
bool resolve_sound_ref(const char* token, uint32_t* address);
