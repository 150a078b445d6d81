// Two runs of the sound board over the same synthetic song give the same
// per-frame sound hashes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sound/program/tests/sound_fixture.h"
#include "sound/sample_streams.h"
#include "sound/sound_board.h"

namespace {

using sound_hashes = sound_program_fixture;

std::vector<std::pair<uint64_t, uint64_t>> run_song_frames()
{
    std::vector<std::pair<uint64_t, uint64_t>> hashes;
    for (int frame = 1; frame <= 75; ++frame) {
        board.frame_count = uint64_t(frame);
        board.cpu_time = frame * frame_cycles;
        if (frame == 30) {
            board.sound_latches[0] = 0x80;
            raise_sound_irq();
        }
        if (frame == 50) {
            board.sound_latches[0] = 0x20;
            raise_sound_irq();
        }
        run_sound_frame(board.cpu_time);
        hashes.push_back({sound_output_hash(), sound_ram_hash()});
        // The hashes are FNV-1a, byte by byte, over the frame's floats (FM's,
        // then PCM's) and over the RAM with the two bytes to the main board.
        uint64_t output = fnv1a_add(fnv1a_basis, reinterpret_cast<const uint8_t*>(fm_stream.taken),
                                    fm_stream.taken_count * sizeof(float));
        output = fnv1a_add(output, reinterpret_cast<const uint8_t*>(pcm_stream.taken),
                           pcm_stream.taken_count * sizeof(float));
        uint64_t ram = fnv1a_add(fnv1a_add(fnv1a_basis, z80_ram, 0x780), sound_board_state.sound_to_main, 2);
        EXPECT_EQ(hashes.back(), std::make_pair(output, ram)) << "frame " << frame;
    }
    return hashes;
}

TEST_F(sound_hashes, two_runs_of_the_same_song_hash_alike_frame_by_frame)
{
    // FM: a melody with a glide and a gate; PCM voice 0: notes; voice 1: drums.
    put_bytes(track_area, {0xE0, 0x02, 0x01, 0x04, 0x60, 0xF4, 0xEB, 0x40, 0x52, 0x72, 0x92, 0xFA, 0x41,
                           0x61, 0xFA, 0x02, 0xFF});
    put_bytes(uint16_t(track_area + 0x40), {0xE0, 0x02, 0x00, 0x08, 0x00, 0xF6, 0x32, 0x52, 0x02, 0x72, 0xFF});
    put_bytes(uint16_t(track_area + 0x80), {0xE0, 0x12, 0x00, 0x11, 0x01, 0x11, 0x11, 0xFF});
    put_song(0x80, 0, {track_area, end_track, end_track, end_track, end_track, end_track,
                       uint16_t(track_area + 0x40), uint16_t(track_area + 0x80)});
    put_effect(0x20, 0, 1, 5, {effect_drum_record});

    std::vector<std::pair<uint64_t, uint64_t>> first = run_song_frames();
    restart_board();
    std::vector<std::pair<uint64_t, uint64_t>> second = run_song_frames();
    EXPECT_EQ(first, second);
    // The song is heard: the output hashes change from frame to frame while it plays.
    int changes = 0;
    for (size_t i = 31; i < first.size(); ++i)
        if (first[i].first != first[i - 1].first)
            ++changes;
    EXPECT_GT(changes, 15);
}

} // namespace
