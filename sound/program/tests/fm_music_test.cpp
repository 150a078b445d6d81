// The FM music sequencer, seen in the YM2151 register writes of each pass and
// in the sound it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/program/tests/sound_fixture.h"
#include "sound/sound_board.h"
#include "sound/ym2151.h"
#include "tests/support/child_process.h"
#include "tests/support/signal_analysis.h"

namespace {

using fm_music_sequencer = sound_program_fixture;

uint8_t ram(uint16_t address) { return z80_ram[address - 0xF000]; }

std::vector<int> passes_of(const std::vector<chip_write_event>& events)
{
    std::vector<int> found;
    for (const chip_write_event& e : events)
        found.push_back(e.pass);
    return found;
}

std::vector<uint8_t> values_of(const std::vector<chip_write_event>& events)
{
    std::vector<uint8_t> found;
    for (const chip_write_event& e : events)
        found.push_back(e.value);
    return found;
}

std::vector<chip_write_event> at_pass(const std::vector<chip_write_event>& events, int p)
{
    std::vector<chip_write_event> found;
    for (const chip_write_event& e : events)
        if (e.pass == p)
            found.push_back(e);
    return found;
}

TEST_F(fm_music_sequencer, plays_notes_rests_and_levels_pass_by_pass)
{
    // unit 1 (3 ticks a count), voice 1, attenuation 0, no gate; octave 4.
    put_bytes(track_area, {0xE0, 0x01, 0x01, 0x00, 0x00, 0xF4, 0x82, 0xE4, 0x10, 0x92, 0x01, 0xE4, 0x70, 0xA1,
                           0xE4, 0x80, 0xB1, 0xFF});
    put_song(0x80, 0, {track_area});
    start();
    command(0x80);
    run_passes(30);

    EXPECT_EQ(key_ons(0), (std::vector<int>{1, 7, 16, 19}));
    // The song start's key-off, the rest, the last note's gate (a gate of 0
    // is the whole note, and gates run on the skipped tick of pass 22, which
    // holds the note's duration one pass longer), and the end.
    EXPECT_EQ(key_offs(0), (std::vector<int>{1, 13, 22, 23}));
    EXPECT_EQ(ram(0xF001), 0);

    std::vector<chip_write_event> kc = fm_writes(0x28);
    EXPECT_EQ(passes_of(kc), (std::vector<int>{1, 7, 16, 19}));
    EXPECT_EQ(values_of(kc), (std::vector<uint8_t>{synthetic_key_code(56), synthetic_key_code(57),
                                                   synthetic_key_code(58), synthetic_key_code(59)}));
    for (const chip_write_event& e : fm_writes(0x30))
        EXPECT_EQ(e.value, 0);

    // A note after a note: fastest release first, then the voice's D1L/RR.
    EXPECT_EQ(values_of(at_pass(fm_writes(0xE0), 7)), (std::vector<uint8_t>{0x1F, 0x12}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0xF8), 7)), (std::vector<uint8_t>{0x4F, 0x45}));
    // A rest keys off and writes no release registers; the note after it only the voice's.
    EXPECT_TRUE(at_pass(fm_writes(0xE0), 13).empty());
    EXPECT_EQ(values_of(at_pass(fm_writes(0xE0), 16)), (std::vector<uint8_t>{0x12}));

    // Levels: a freshly loaded voice writes all four TLs, carriers (C1, C2 in
    // connection 4) with the attenuation added.
    EXPECT_EQ(values_of(at_pass(fm_writes(0x78), 1)), (std::vector<uint8_t>{0x08}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0x70), 1)), (std::vector<uint8_t>{0x10}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0x68), 1)), (std::vector<uint8_t>{0x30}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0x60), 1)), (std::vector<uint8_t>{0x20}));
    // A changed attenuation writes the carriers only, in the cascade C2, C1.
    EXPECT_EQ(values_of(at_pass(fm_writes(0x78), 7)), (std::vector<uint8_t>{0x18}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0x70), 7)), (std::vector<uint8_t>{0x20}));
    EXPECT_TRUE(at_pass(fm_writes(0x68), 7).empty());
    EXPECT_TRUE(at_pass(fm_writes(0x60), 7).empty());
    // A carrier sum reaching 0x80 is written as 127.
    EXPECT_EQ(values_of(at_pass(fm_writes(0x78), 16)), (std::vector<uint8_t>{0x78}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0x70), 16)), (std::vector<uint8_t>{127}));
    // An attenuation of 0x80 or more silences the carriers and nothing else.
    EXPECT_EQ(values_of(at_pass(fm_writes(0x78), 19)), (std::vector<uint8_t>{127}));
    EXPECT_EQ(values_of(at_pass(fm_writes(0x70), 19)), (std::vector<uint8_t>{127}));
    EXPECT_TRUE(at_pass(fm_writes(0x68), 19).empty());

    // Register 0x20 from the voice: both outputs forced on in mono.
    EXPECT_EQ(values_of(fm_writes(0x20)), (std::vector<uint8_t>{0xC4}));
}

TEST_F(fm_music_sequencer, repeats_loops_sections_and_calls)
{
    const uint16_t loops = track_area, sections = uint16_t(track_area + 0x40), calls = uint16_t(track_area + 0x80),
                   subroutine = uint16_t(track_area + 0xC0);
    auto track = [](std::initializer_list<uint8_t> body) {
        std::vector<uint8_t> v = {0xE0, 0x01, 0x00, 0x00, 0x00, 0xF4};
        v.reserve(v.size() + body.size());
        v.insert(v.end(), body);
        return v;
    };
    put_bytes(loops, track({0x11, 0xFA, 0x21, 0xFA, 0x03, 0x31, 0xFF}));
    put_bytes(sections, track({0x11, 0xFE, 0x21, 0xFE, 0x31, 0xFE, 0x41, 0xFF}));
    put_bytes(calls, track({0x11, 0xFC, uint8_t(subroutine), uint8_t(subroutine >> 8), 0x41, 0xFF}));
    put_bytes(subroutine, {0x21, 0x31, 0xFC});
    put_song(0x80, 0, {loops, sections, calls});
    start();
    command(0x80);
    run_passes(40);
    auto semitones = [&](int ch) {
        std::vector<uint8_t> v;
        for (uint8_t kc : values_of(fm_writes(uint8_t(0x28 + ch))))
            for (int s = 48; s < 60; ++s)
                if (synthetic_key_code(s) == kc)
                    v.push_back(uint8_t(s - 48));
        return v;
    };
    EXPECT_EQ(semitones(0), (std::vector<uint8_t>{1, 2, 2, 2, 3}));
    EXPECT_EQ(semitones(1), (std::vector<uint8_t>{1, 2, 3, 2, 4}));
    EXPECT_EQ(semitones(2), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(fm_music_sequencer, durations_stand_still_on_the_skipped_tick_and_gates_key_off)
{
    // Channel 0: a 16-count note at step 6 lasts 96 counting ticks.
    put_bytes(track_area, {0xE0, 0x02, 0x00, 0x00, 0x00, 0xF4, 0x10, 0x20, 0xFF});
    // Channel 1: unit 5 with gate 0x80, step toggled to 5; a 10-tick note keys off after 5.
    put_bytes(uint16_t(track_area + 0x20), {0xE0, 0x05, 0x00, 0x00, 0x80, 0xF4, 0xDD, 0x12, 0x21, 0xFF});
    put_song(0x80, 0, {track_area, uint16_t(track_area + 0x20)});
    start();
    command(0x80);
    run_passes(110);
    // Skipped ticks at passes 22, 44, 66 and 88.
    EXPECT_EQ(key_ons(0), (std::vector<int>{1, 101}));
    EXPECT_EQ(key_ons(1), (std::vector<int>{1, 11}));
    std::vector<int> offs = key_offs(1);
    ASSERT_GE(offs.size(), 2u);
    EXPECT_EQ(offs[1], 6);
}

TEST_F(fm_music_sequencer, tempo_commands_change_the_skip_period)
{
    // E0 with x = 0 sets the tempo period to 4, E6 adds 2 more.
    put_bytes(track_area, {0xE0, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00, 0xF4, 0x11, 0xE6, 0x02, 0x11, 0xFF});
    put_song(0x80, 0, {track_area});
    start();
    command(0x80);
    EXPECT_EQ(ram(tempo_period), 4);
    run_passes(20);
    // First note: 3 counting ticks with a skip every 4 passes; then period 6.
    EXPECT_EQ(key_ons(0), (std::vector<int>{1, 4}));
    EXPECT_EQ(ram(tempo_period), 6);
    EXPECT_EQ(key_offs(0).back(), 7);
}

TEST_F(fm_music_sequencer, a_held_note_sounds_at_the_frequency_of_its_key_code)
{
    // Octave 4, semitone 8: key code 0x4A, about 440 Hz; tied for 8 x 16 counts.
    put_bytes(track_area, {0xE0, 0x0F, 0x00, 0x00, 0x00, 0xF4, 0xD9, 0xD9, 0xD9, 0xD9, 0xD9, 0xD9, 0xD9, 0x80, 0xFF});
    put_song(0x80, 0, {track_area});
    ASSERT_EQ(synthetic_key_code(56), 0x4A);
    std::vector<double> left;
    bool sent = false;
    for (int frame = 1; frame <= 60; ++frame) {
        board.cpu_time = frame * frame_cycles;
        run_sound_frame(board.cpu_time);
        if (!sent && board.sound_latches[2] == 0x80) {
            send(0x80);
            sent = true;
            continue;
        }
        if (!sent)
            continue;
        uint32_t count = 0;
        const int16_t* out = get_sound_output(&count);
        for (uint32_t i = 0; i < count; i += 2)
            left.push_back(out[i]);
    }
    ASSERT_GT(left.size(), 20000u);
    left.erase(left.begin(), left.begin() + 2000);
    EXPECT_GT(peak(left), 1000.0);
    double hz = zero_crossing_frequency(left);
    EXPECT_NEAR(hz, key_code_frequency(0x4A), 0.5);
    EXPECT_NEAR(hz, 440.0, 1.0);
}

// The pitch the chip was given at a pass, from the channel's KC and KF writes.
int written_pitch(const std::vector<chip_write_event>& kc, const std::vector<chip_write_event>& kf, int p)
{
    std::vector<uint8_t> codes = values_of(at_pass(kc, p)), fractions = values_of(at_pass(kf, p));
    if (codes.size() != 1 || fractions.size() != 1)
        return -1;
    for (int s = 0; s < 96; ++s)
        if (synthetic_key_code(s) == codes[0])
            return s * 64 + (fractions[0] >> 2);
    return -1;
}

TEST_F(fm_music_sequencer, pitch_shapes_and_glides_move_the_sounding_pitch_between_notes)
{
    // Shape 1: speed 1, then +2 and +4 (1/64 semitones), held.
    put_word(0x55B9 + 2, 0x9000);
    put_bytes(0x9000, {0xF1, 0x02, 0x04, 0xFF});
    put_bytes(track_area, {0xE0, 0x05, 0x00, 0x00, 0x00, 0xE5, 0x01, 0x01, 0xF4, 0x81, 0xFF});
    // Glide rate 0xC0: three quarters of the distance each tick.
    put_bytes(uint16_t(track_area + 0x20), {0xE0, 0x05, 0x00, 0x00, 0x00, 0xEB, 0x40, 0xF4, 0x81, 0x91, 0xFF});
    put_song(0x80, 0, {track_area, uint16_t(track_area + 0x20)});
    start();
    command(0x80);
    run_passes(17);
    const int note = 56 * 64;
    EXPECT_EQ(written_pitch(fm_writes(0x28), fm_writes(0x30), 1), note + 2);
    EXPECT_EQ(written_pitch(fm_writes(0x28), fm_writes(0x30), 2), note + 4);
    EXPECT_EQ(written_pitch(fm_writes(0x28), fm_writes(0x30), 3), note + 4);
    // The first note glides up from pitch 0, the second from the first.
    EXPECT_EQ(written_pitch(fm_writes(0x29), fm_writes(0x31), 1), 0xA80);
    EXPECT_EQ(written_pitch(fm_writes(0x29), fm_writes(0x31), 2), 0xD20);
    EXPECT_EQ(written_pitch(fm_writes(0x29), fm_writes(0x31), 3), 0xDC8);
    EXPECT_EQ(written_pitch(fm_writes(0x29), fm_writes(0x31), 15), note);
    EXPECT_EQ(written_pitch(fm_writes(0x29), fm_writes(0x31), 16), note + 0x30);
}

TEST_F(fm_music_sequencer, a_sweep_loop_steps_the_pitch_and_the_attenuation_each_pass)
{
    // Voice 0 (only C2 sounds, TL 0); EE: 3 passes, +2 semitones and +1
    // attenuation each pass (period 1); then a note after the loop, back at
    // the start.
    put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0xF4, 0xEE, 0x03, 0x02, 0x91, 0x11, 0xEE, 0x21, 0xFF});
    put_song(0x80, 0, {track_area});
    start();
    command(0x80);
    run_passes(10);
    EXPECT_EQ(key_ons(0), (std::vector<int>{1, 4, 7, 10}));
    EXPECT_EQ(values_of(fm_writes(0x28)), (std::vector<uint8_t>{synthetic_key_code(49), synthetic_key_code(51),
                                                                 synthetic_key_code(53), synthetic_key_code(50)}));
    // The passes change the attenuation, the loop's end clears it: each time
    // the note rewrites C2's level.
    EXPECT_EQ(values_of(fm_writes(0x78)), (std::vector<uint8_t>{0x00, 0x01, 0x02, 0x00}));
}

TEST_F(fm_music_sequencer, a_track_that_jumps_to_itself_ends_the_program_with_a_message)
{
    put_bytes(track_area, {0xF9, uint8_t(track_area), uint8_t(track_area >> 8)});
    put_song(0x80, 0, {track_area});
    start();
    child_result r = run_in_child([&] { command(0x80); });
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_NE(r.error_text.find("The sound program stopped in frame 0: an FM music track plays no note at 8000"),
              std::string::npos)
        << r.error_text;
}

TEST_F(fm_music_sequencer, a_pitch_shape_without_a_value_ends_the_program_with_a_message)
{
    // Shape 1: a loop marker and a speed byte going round for ever.
    put_word(0x55B9 + 2, 0x9000);
    put_bytes(0x9000, {0xF0, 0xF2, 0xF0, 0xFF});
    put_bytes(track_area, {0xE0, 0x01, 0x00, 0x00, 0x00, 0xE5, 0x01, 0x01, 0xF4, 0x81, 0xFF});
    put_song(0x80, 0, {track_area});
    start();
    child_result r = run_in_child([&] { command(0x80); });
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_NE(r.error_text.find("an FM pitch shape gives no value at 9000"), std::string::npos) << r.error_text;
}

} // namespace
