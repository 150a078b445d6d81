// The PCM voice sequencer and the one-shots: music notes, volumes, two-part
// tails, drum notes, PCM effects and the voice-3 channel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/program/tests/sound_fixture.h"
#include "sound/sound_board.h"
#include "sound/vp7330.h"
#include "tests/support/signal_analysis.h"

namespace {

uint8_t ram(uint16_t address) { return z80_ram[address - 0xF000]; }

// A kind-0 song whose PCM voice 0 plays `track` (the FM channels end at once).
void put_pcm_song(uint16_t track)
{
    put_song(0x80, 0, {end_track, end_track, end_track, end_track, end_track, end_track, track});
}

std::vector<uint8_t> values_at(const std::vector<chip_write_event>& events, int p)
{
    std::vector<uint8_t> found;
    for (const chip_write_event& e : events)
        if (e.pass == p)
            found.push_back(e.value);
    return found;
}

using pcm_sequencer = sound_program_fixture;

TEST_F(pcm_sequencer, a_music_note_plays_its_sample_at_the_rate_of_pcm_pitches)
{
    // unit 15, sample 0, attenuation 0, no gate; octave 72; semitone 12 tied.
    put_bytes(track_area, {0xE0, 0x0F, 0x00, 0x00, 0x00, 0xF6, 0xD9, 0xD9, 0xC0, 0xFF});
    put_pcm_song(track_area);
    const uint16_t rate = synthetic_pcm_rate(84);
    ASSERT_EQ(rate, 0xE80);
    std::vector<double> left;
    bool sent = false;
    // The Z80 runs its self-tests in the first frame and so runs ahead of
    // the 68000 until about frame 27; the song starts after that.
    for (int frame = 1; frame <= 50 && left.size() < 16000; ++frame) {
        board.cpu_time = frame * frame_cycles;
        run_sound_frame(board.cpu_time);
        if (!sent) {
            if (board.sound_latches[2] == 0x80) {
                send(0x80);
                sent = true;
            }
            continue;
        }
        if (!vp7330.voices[0].playing)
            continue;
        uint32_t count = 0;
        const int16_t* out = get_sound_output(&count);
        for (uint32_t i = 0; i < count; i += 2)
            left.push_back(out[i]);
    }
    ASSERT_GE(left.size(), 16000u);
    EXPECT_EQ(vp7330.voices[0].pitch, rate);
    EXPECT_EQ(vp7330.voices[0].start, 0x10000u);
    EXPECT_EQ(vp7330.voices[0].length, 0x0FFF);
    EXPECT_EQ(vp7330.voices[0].volume, 0x7F);
    EXPECT_EQ(vp7330.voices[0].pan, 4) << "mono";
    EXPECT_EQ(vp7330.voices[0].adpcm, 0);
    ASSERT_TRUE(vp7330.voices[0].playing);
    // Bank 1 holds a square wave of 64 bytes: one byte every 4096 - rate chip clocks.
    left.erase(left.begin(), left.begin() + 1000);
    double hz = zero_crossing_frequency(left);
    EXPECT_NEAR(hz, 3579545.0 / (4096 - rate) / 64, 1.5);
}

struct volume_case {
    const char* name;
    uint8_t attenuation;
    std::vector<uint8_t> commands;
    uint8_t volume;
};

class pcm_volume : public sound_program_fixture, public testing::WithParamInterface<volume_case> {};

TEST_P(pcm_volume, the_note_volume_is_the_level_less_the_attenuations)
{
    const volume_case& c = GetParam();
    // Level shape 1: a first value of 0x60.
    put_word(0x55F9 + 2, 0x9100);
    put_bytes(0x9100, {0x60, 0xFF});
    put_bytes(track_area, {0xE0, 0x01, 0x00, c.attenuation, 0x00});
    put_bytes(uint16_t(track_area + 5), c.commands);
    put_bytes(uint16_t(track_area + 5 + c.commands.size()), {0x5F, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0x80);
    std::vector<uint8_t> volumes = values_at(pcm_writes(0xFA0F), 1);
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.back(), c.volume);
}

INSTANTIATE_TEST_SUITE_P(
    rows, pcm_volume,
    testing::Values(volume_case{"level_only", 0x00, {}, 0x7F}, volume_case{"attenuation", 0x10, {}, 0x6F},
                    volume_case{"difference_below_4", 0x7C, {}, 0x00},
                    volume_case{"difference_of_4", 0x7B, {}, 0x04},
                    volume_case{"volume_step", 0x10, {0xD2}, 0x67},
                    volume_case{"scaled_volume_step", 0x00, {0xD8, 0x03, 0xD3}, 0x5B},
                    volume_case{"global_attenuation", 0x00, {0xEF, 0x00, 0x05}, 0x7A},
                    volume_case{"negative_global_attenuation", 0x00, {0xEF, 0x00, 0x85, 0xE7, 0x01}, 0x65},
                    volume_case{"sum_over_0x7f", 0x70, {0xEF, 0x00, 0x20}, 0x00},
                    volume_case{"level_shape", 0x10, {0xE7, 0x01}, 0x50}),
    [](const testing::TestParamInfo<volume_case>& info) { return std::string(info.param.name); });

TEST_F(pcm_sequencer, repeats_loops_and_calls)
{
    // A FA B FA 03 C, then a call of D E; the rates tell the semitones.
    const uint16_t subroutine = uint16_t(track_area + 0x40);
    put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0x11, 0xFA, 0x21, 0xFA, 0x03, 0x31, 0xFC,
                           uint8_t(subroutine), uint8_t(subroutine >> 8), 0x61, 0xFF});
    put_bytes(subroutine, {0x41, 0x51, 0xFC});
    put_pcm_song(track_area);
    start();
    command(0x80);
    run_passes(30);
    std::vector<int> semitones;
    for (const chip_write_event& e : pcm_writes(0xFA08))
        semitones.push_back((e.value - 0x00) / 0x20);
    EXPECT_EQ(semitones, (std::vector<int>{1, 2, 2, 2, 3, 4, 5, 6}));
}

TEST_F(pcm_sequencer, a_two_part_sample_replays_its_tail_whenever_the_voice_stops)
{
    // Sample 1: the whole 0x200 bytes from 0x21000, then the 0x100-byte tail from 0x21100.
    put_bytes(track_area, {0xE0, 0x0F, 0x01, 0x00, 0x00, 0xF6, 0xD9, 0xD9, 0xD9, 0xC0, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0x80);
    EXPECT_EQ(vp7330.voices[0].start, 0x21000u);
    EXPECT_EQ(vp7330.voices[0].length, 0x200);
    run_passes(60);
    int tails = 0;
    for (const chip_write_event& e : pcm_writes(0xFA0D))
        if (e.value == 0x11)
            ++tails;
    EXPECT_GE(tails, 4);
    EXPECT_EQ(vp7330.voices[0].length, 0x100);
    EXPECT_EQ(vp7330.voices[0].start & 0xFFFF, 0x1100u);
    // Each tail start keys the voice off and on again; the voice is heard throughout.
    int offs = 0;
    for (const chip_write_event& e : pcm_writes(0xFA28))
        if (!(e.value & 1))
            ++offs;
    EXPECT_GE(offs, tails);
    EXPECT_TRUE(vp7330.voices[0].playing || (ram(pcm_key_bits) & 1));
}

TEST_F(pcm_sequencer, the_tail_test_compares_the_whole_flag_byte)
{
    // Sample 2 is one-part, but its flag byte 0x10 (ADPCM) is 2 or more: once
    // it has played, the voice restarts with the record's tail fields.
    put_bytes(track_area, {0xE0, 0x0F, 0x02, 0x00, 0x00, 0xF6, 0xD9, 0xC0, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0x80);
    EXPECT_TRUE(pcm_writes(0xFA0C).size() == 1u);
    run_passes(10);
    EXPECT_GT(pcm_writes(0xFA0C).size(), 2u);
    EXPECT_EQ(pcm_writes(0xFA0C).back().value, ram(uint16_t(pcm_record(0) + pcm::tail_start)));
}

TEST_F(pcm_sequencer, a_drum_note_starts_its_one_shot)
{
    // Drum mode, kit 0, unit 1, attenuation 5; drum 1 twice.
    put_bytes(track_area, {0xE0, 0x11, 0x05, 0x11, 0x11, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0xFB); // stereo, so that the drum's pan shows
    command(0x80); // pass 2
    EXPECT_EQ(values_at(pcm_writes(0xFA08), 2), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(values_at(pcm_writes(0xFA09), 2), (std::vector<uint8_t>{0x08}));
    EXPECT_EQ(vp7330.voices[0].length, 0x0400);
    EXPECT_EQ(vp7330.voices[0].start, 0x12000u);
    EXPECT_EQ(vp7330.voices[0].volume, 0x60 - 5);
    EXPECT_EQ(vp7330.voices[0].pan, 3);
    EXPECT_TRUE(vp7330.voices[0].playing);
    EXPECT_EQ(ram(uint16_t(pcm_record(0) + pcm::gate_counter)), 10);
    run_passes(2);
    // Between drum notes the one-shot continues: its gate counts down.
    EXPECT_EQ(ram(uint16_t(pcm_record(0) + pcm::gate_counter)), 8);
    EXPECT_EQ(values_at(pcm_writes(0xFA0F), 3), (std::vector<uint8_t>{0x5B}));
    run_passes(1);
    // The second drum restarts the gate.
    EXPECT_EQ(ram(uint16_t(pcm_record(0) + pcm::gate_counter)), 10);
}

// The rate written to a voice at a pass, from its two rate registers.
int rate_at(const std::vector<chip_write_event>& low, const std::vector<chip_write_event>& high, int p)
{
    std::vector<uint8_t> l = values_at(low, p), h = values_at(high, p);
    return l.size() == 1 && h.size() == 1 ? l[0] | h[0] << 8 : -1;
}

TEST_F(pcm_sequencer, a_glide_moves_the_rate_and_runs_the_pitch_shape_without_a_shape_number)
{
    // Shape 1: +0x10, held. E5 01 sets its pointer, E5 00 clears the shape
    // number and keeps the pointer. A first note without a glide at semitone
    // 73 (rate 0xD20), then glide rate 0x40 (a quarter of the distance each
    // tick) to semitone 75 (rate 0xD60).
    put_word(0x55D9 + 2, 0x9200);
    put_bytes(0x9200, {0x10, 0xFF});
    put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0xE5, 0x01, 0x01, 0xE5, 0x00, 0xF6, 0x11, 0xEB, 0x40,
                           0x31, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0x80);
    run_passes(5);
    auto written_rate = [&](int p) { return rate_at(pcm_writes(0xFA08), pcm_writes(0xFA09), p); };
    // Without glide or shape number the note is written once, unshaped.
    EXPECT_EQ(written_rate(1), 0xD20);
    EXPECT_EQ(written_rate(2), -1);
    // The glide starts from the first note's rate; the shape's offset comes on top.
    EXPECT_EQ(written_rate(4), 0xD30 + 0x10);
    EXPECT_EQ(written_rate(5), 0xD3C + 0x10);
    EXPECT_EQ(written_rate(6), 0xD45 + 0x10);
    const uint16_t record = pcm_record(0);
    EXPECT_EQ(ram(uint16_t(record + pcm::glide_rate_value)) | ram(uint16_t(record + pcm::glide_rate_value + 1)) << 8,
              0xD45);
}

TEST_F(pcm_sequencer, a_pitch_shape_byte_0x80_makes_the_next_byte_a_value)
{
    // Shape 1: speed 1, then the escaped 0xF5 (-0x75), then +3, held.
    put_word(0x55D9 + 2, 0x9200);
    put_bytes(0x9200, {0xF1, 0x80, 0xF5, 0x03, 0xFF});
    put_bytes(track_area, {0xE0, 0x0F, 0x00, 0x00, 0x00, 0xE5, 0x01, 0x01, 0xF6, 0x11, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0x80);
    run_passes(2);
    EXPECT_EQ(rate_at(pcm_writes(0xFA08), pcm_writes(0xFA09), 1), 0xD20 - 0x75);
    EXPECT_EQ(rate_at(pcm_writes(0xFA08), pcm_writes(0xFA09), 2), 0xD20 + 3);
    EXPECT_EQ(rate_at(pcm_writes(0xFA08), pcm_writes(0xFA09), 3), 0xD20 + 3);
}

TEST_F(pcm_sequencer, a_pan_shape_holds_its_values_and_each_voice_keeps_its_own_pan_field)
{
    // Voice 0: pan 5 from the track. Voice 1: pan shape 1: speed 1, pan 2
    // held for 2 ticks, then pan 3 for one tick at a time.
    put_word(0x5603 + 2, 0x9300);
    put_bytes(0x9300, {0xF1, 0x22, 0x03, 0xFF});
    put_bytes(track_area, {0xE0, 0x0F, 0x00, 0x00, 0x00, 0xDA, 0x05, 0xF6, 0xC0, 0xFF});
    put_bytes(uint16_t(track_area + 0x20), {0xE0, 0x0F, 0x00, 0x00, 0x00, 0xDA, 0x81, 0xF6, 0xC0, 0xFF});
    put_song(0x80, 0, {end_track, end_track, end_track, end_track, end_track, end_track, track_area,
                       uint16_t(track_area + 0x20)});
    start();
    command(0xFB); // stereo
    command(0x80); // pass 2
    run_passes(4);
    // Voices 0 and 1 share register 0xFA2C: voice 0 in bits 2-0, voice 1 in
    // bits 5-3. Voice 1 writes last in each pass.
    std::vector<uint8_t> last;
    for (int p = 2; p <= 6; ++p)
        last.push_back(values_at(pcm_writes(0xFA2C), p).back());
    EXPECT_EQ(last, (std::vector<uint8_t>{0x15, 0x15, 0x1D, 0x1D, 0x1D}));
    EXPECT_EQ(ram(pcm_pan_copy_01), 0x1D);
    EXPECT_EQ(vp7330.voices[0].pan, 5);
    EXPECT_EQ(vp7330.voices[1].pan, 3);
}

TEST_F(pcm_sequencer, a_sweep_loop_steps_the_pitch_and_the_attenuation_each_pass)
{
    // Attenuation 0x10; EE: 3 passes, +2 semitones and +2 attenuation each
    // pass (period 1); then a note after the loop, back at the start.
    put_bytes(track_area, {0xE0, 0x01, 0x00, 0x10, 0x00, 0xF6, 0xEE, 0x03, 0x02, 0x92, 0x11, 0xEE, 0x21, 0xFF});
    put_pcm_song(track_area);
    start();
    command(0x80);
    run_passes(10);
    std::vector<int> rates;
    std::vector<uint8_t> volumes;
    for (int p : {1, 4, 7, 10}) {
        rates.push_back(rate_at(pcm_writes(0xFA08), pcm_writes(0xFA09), p));
        volumes.push_back(values_at(pcm_writes(0xFA0F), p).back());
    }
    EXPECT_EQ(rates, (std::vector<int>{synthetic_pcm_rate(73), synthetic_pcm_rate(75), synthetic_pcm_rate(77),
                                       synthetic_pcm_rate(74)}));
    EXPECT_EQ(volumes, (std::vector<uint8_t>{0x6F, 0x6D, 0x6B, 0x6F}));
}

using pcm_effects = sound_program_fixture;

TEST_F(pcm_effects, a_one_shot_releases_after_its_gate_and_frees_its_record)
{
    // Level 0x40, gate 4 ticks, release step 8 every 2 ticks; decay 1 from priority 5.
    put_effect(0x20, 0, 1, 5, {effect_drum_record});
    start();
    command(0x20);
    const uint16_t v3 = pcm_record(3);
    EXPECT_EQ(ram(uint16_t(v3 + 1)), 0x20);
    EXPECT_TRUE(vp7330.voices[3].playing);
    EXPECT_EQ(vp7330.voices[3].volume, 0x40);
    int freed = 0;
    for (int i = 0; i < 30 && !freed; ++i) {
        run_passes(1);
        if (ram(uint16_t(v3 + 1)) == 0)
            freed = pass;
    }
    // Steps at passes 5, 7, ... ; at 0x40 the level less the release is below 4.
    EXPECT_EQ(freed, 19);
    EXPECT_EQ(ram(v3), 0);
    EXPECT_EQ(vp7330.voices[3].volume, 0);
    EXPECT_FALSE(vp7330.voices[3].playing);
    std::vector<uint8_t> volumes;
    for (const chip_write_event& e : pcm_writes(0xFA27))
        volumes.push_back(e.value);
    ASSERT_GE(volumes.size(), 10u);
    for (size_t i = 1; i < volumes.size(); ++i)
        EXPECT_LE(volumes[i], volumes[i - 1]);
    EXPECT_EQ(volumes[volumes.size() - 2], 0x08);
}

TEST_F(pcm_effects, the_priority_decays_after_the_gate)
{
    put_effect(0x20, 0, 1, 5, {effect_drum_record});
    start();
    command(0x20);
    run_passes(3);
    EXPECT_EQ(ram(pcm_record(3)), 5);
    run_passes(3); // passes 5, 6, 7
    EXPECT_EQ(ram(pcm_record(3)), 2);
}

TEST_F(pcm_effects, music_voice_3_is_not_heard_while_the_voice3_channel_plays)
{
    // Voice 3's song part plays sample 1 (size 0x200) with short notes.
    put_bytes(track_area, {0xE0, 0x01, 0x01, 0x00, 0x00, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0xFF});
    put_song(0x80, 3, {end_track, end_track, end_track, end_track, end_track, end_track, end_track, end_track,
                       end_track, end_track, end_track, track_area});
    put_bytes(effect_data_area, {0xDC, 0x00, 0x7F, 0x00, 0x00, 0x10, 0x00, 0xFF});
    put_effect(0x21, 5, 0, 5, {effect_data_area, effect_drum_record});
    start();
    z80_ram[pcm_record(3) - 0xF000] = 9; // voice 3 keeps a higher priority through the song start
    command(0x80);
    ASSERT_EQ(vp7330.voices[3].length, 0x200);
    command(0x21);
    ASSERT_EQ(ram(voice3_channel_record + 1), 0x21);
    EXPECT_EQ(vp7330.voices[3].length, 0xFFFF);
    uint16_t before = uint16_t(ram(uint16_t(pcm_record(3) + 6)) | ram(uint16_t(pcm_record(3) + 7)) << 8);
    clear_log();
    run_passes(12);
    uint16_t after = uint16_t(ram(uint16_t(pcm_record(3) + 6)) | ram(uint16_t(pcm_record(3) + 7)) << 8);
    EXPECT_GT(after, before) << "the music part goes on";
    for (const chip_write_event& e : pcm_writes(0xFA23))
        EXPECT_NE(e.value, 0x02) << "pass " << e.pass;
    // Nor its volume (sample 1's level 0x7F; the effect's is 0x40 and falls),
    // its rate, or its pan: the channel has no pan shape, so nothing writes
    // the pan register of voices 2 and 3.
    EXPECT_FALSE(pcm_writes(0xFA27).empty());
    for (const chip_write_event& e : pcm_writes(0xFA27))
        EXPECT_LE(e.value, 0x40) << "pass " << e.pass;
    EXPECT_TRUE(pcm_writes(0xFA20).empty());
    EXPECT_TRUE(pcm_writes(0xFA2D).empty());
    EXPECT_EQ(vp7330.voices[3].length, 0xFFFF);
}

} // namespace
