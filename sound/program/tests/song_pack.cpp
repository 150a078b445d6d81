/*
 * Builds a pack holding one synthetic song, code 0x80, and the script that queues it. The sound
 * data must be complete before write_program_pack is called, since paint_sound_memory copies
 * sound_rom and sample_rom as they then stand.
 */
#include "sound/program/tests/song_pack.h"

#include <cstring>

#include "assets/assets_loader.h"
#include "tests/support/boot_pack.h"
#include "sound/program/tests/sound_fixture.h"
#include "tests/support/boot_fixture.h"

namespace {

// The synthetic sound data and sample memory into the pack's regions.
void paint_sound_memory(uint8_t* const* images)
{
    std::memcpy(images[region_sound], sound_rom, sound_rom_size);
    std::memcpy(images[region_samples], sample_rom, sample_rom_size);
}

} // namespace

const char* write_song_pack(const char* path)
{
    build_synthetic_sound_data();
    put_bytes(track_area, {0xE0, 0x02, 0x01, 0x04, 0x60, 0xF4, 0xEB, 0x40, 0x52, 0x72, 0x92, 0xFA, 0x41, 0x61,
                           0xFA, 0x02, 0xFF});
    put_bytes(uint16_t(track_area + 0x40), {0xE0, 0x02, 0x00, 0x08, 0x00, 0xF6, 0x32, 0x52, 0x02, 0x72, 0xFF});
    // Eight tracks are given; put_song points the last four of the header's twelve words at
    // end_track.
    put_song(0x80, 0, {track_area, end_track, end_track, end_track, end_track, end_track,
                       uint16_t(track_area + 0x40), end_track});

    return write_program_pack(path, boot_program(), paint_sound_memory);
}

const char song_script[] = "40 poke 5C0601 80\n40 poke 5C0605 00\n150 end\n";
