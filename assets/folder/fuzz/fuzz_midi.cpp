// libFuzzer target: the MIDI reader, and the music compiler on what it reads.
#include "assets/folder/music_compiler.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Every name is a place: its bytes hashed into the sound program's space.
bool resolve_any(const void*, const char* name, uint32_t* address)
{
    uint32_t hash = 2166136261u;
    for (const char* c = name; *c; ++c)
        hash = (hash ^ uint8_t(*c)) * 16777619u;
    *address = hash & 0xFFFF;
    return name[0] != 'x';
}

void describe_any(const void*, uint32_t address, char* text, size_t size) { std::snprintf(text, size, "%05X", address); }

const music_services services = {resolve_any, describe_any, nullptr, {0, 12, 24, 36, 48, 60, 72, 84}};
uint8_t image[0x10000], written[0x10000];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint16_t division = 0;
    midi_track* tracks = nullptr;
    size_t count = 0;
    if (read_midi_file(data, size, "fuzz.mid", &division, &tracks, &count))
        free_midi_tracks(tracks, count);
    std::memset(written, 0, sizeof written);
    if (begin_music_placing(services, image, written))
        compile_song(data, size, "fuzz.mid");
    end_music_placing();
    return 0;
}
