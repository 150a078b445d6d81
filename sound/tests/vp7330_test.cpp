// The VP7330 model, driven through its registers and measured on its output.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/signal_analysis.h"
#include "sound/vp7330.h"

namespace {

// Stores short known patterns in sample memory, plays them on the chip model and compares the
// rendered samples with values worked out by hand. The register calls take no instance, so the
// tests drive one shared chip, which the fixture resets before each of them. A playback test
// stores its bytes, describes a voice with set_voice, sets the flags and then raises the key bit;
// render advances the chip by whole samples. A sample is 64 chip clocks, and a voice steps once
// every 4096 - pitch clocks.
const size_t one_second = 55930;

class vp7330_test : public testing::Test {
protected:
    // The chip gets a pointer to this buffer at reset and is expected to play bytes stored
    // afterwards, so the vector must not be resized during a test. gtest builds a new fixture for
    // each test, so each starts from zeroed memory.
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100000, 0);

    void SetUp() override
    {
        vp7330_reset(memory.data(), uint32_t(memory.size()));
        vp7330_write(0x2F, 2); // output on
    }

    // Voice v: start, length, pitch, volume and pan; loop and ADPCM flags of
    // all voices in register 0x2A.
    void set_voice(int v, uint32_t start, uint16_t length, uint16_t pitch, uint8_t volume = 64, uint8_t pan = 1)
    {
        // Eight registers a voice: voice 0 starts at 0x08 and voice 3 at 0x20, ending just below
        // the key register 0x28.
        uint32_t base = 0x08 + 8 * uint32_t(v);
        vp7330_write(base + 0, uint8_t(pitch));
        vp7330_write(base + 1, uint8_t(pitch >> 8));
        vp7330_write(base + 2, uint8_t(length));
        vp7330_write(base + 3, uint8_t(length >> 8));
        vp7330_write(base + 4, uint8_t(start));
        vp7330_write(base + 5, uint8_t(start >> 8));
        vp7330_write(base + 6, uint8_t(start >> 16));
        vp7330_write(base + 7, volume);
        // Two voices share a pan register, the odd one from bit 3 up. The write replaces both
        // fields, so the neighbour's pan becomes 0, which is silence: voice 1 with pan 1 writes
        // 0x08 to 0x2C and mutes voice 0.
        uint8_t pans = uint8_t(v & 1 ? pan << 3 : pan);
        vp7330_write(v < 2 ? 0x2C : 0x2D, pans);
    }

    struct rendering {
        signal_samples left;
        signal_samples right;
    };

    // The chip carries on from where the last call left it, so two calls of 300 samples in a row
    // give the same sound as one of 600.
    rendering render(size_t n)
    {
        rendering r;
        int16_t out[2];
        for (size_t i = 0; i < n; ++i) {
            vp7330_sample(out);
            r.left.push_back(out[0]);
            r.right.push_back(out[1]);
        }
        return r;
    }

    // The voice's sample value as the left output shows it with volume 64 and
    // pan 1 (a gain of 128).
    static std::vector<int> distinct_values(const signal_samples& s)
    {
        // Runs of equal samples collapse into one entry: 64 samples of 128 followed by 64 of 384
        // give {1, 3}. Equal neighbours in the data would merge too, so callers need steps that
        // differ.
        std::vector<int> values;
        for (double x : s) {
            int v = int(x) / 128;
            if (values.empty() || values.back() != v)
                values.push_back(v);
        }
        return values;
    }
};

} // namespace

TEST_F(vp7330_test, a_looping_16_byte_square_wave_at_pitch_0x800)
{
    for (int i = 0; i < 16; ++i)
        memory[0x1000 + i] = i < 8 ? 100 : uint8_t(-100);
    // The length is the last offset played, so 15 makes a loop over offsets 0 to 15, which is 16
    // bytes.
    set_voice(0, 0x1000, 15, 0x800);
    vp7330_write(0x2A, 0x01); // loop
    vp7330_write(0x28, 0x01);
    rendering out = render(one_second);
    keep_test_output(out.left);
    // One step every 2048 chip clocks (32 samples): 512 samples a period.
    double expected = chip_sample_rate / 512;
    EXPECT_NEAR(zero_crossing_frequency(tail(out.left, 1024)), expected, 0.1);
    // The square swings between 12800 and -12800 (100 x 128), and its fundamental is 4/pi of that,
    // about 16300.
    EXPECT_GT(goertzel_amplitude(out.left, expected), 10000.0);
    EXPECT_EQ(peak(out.right), 0.0); // pan 1 is left only
}

TEST_F(vp7330_test, pitch_sets_the_step_rate)
{
    // Pitch 0xFFF steps 64 times a sample: 6400 bytes end after 101 samples.
    set_voice(0, 0, 6400, 0xFFF);
    vp7330_write(0x28, 0x01);
    int samples = 0;
    // 6400 steps at 64 a sample fill 100 samples, and the voice runs past its length in the next
    // one. The limit of 1000 ends the loop should the voice keep playing.
    while ((vp7330_read(0x29) & 1) && samples < 1000) {
        render(1);
        ++samples;
    }
    EXPECT_EQ(samples, 101);

    // Pitch 0 steps once every 4096 chip clocks: a ramp advances ~874 steps a second.
    vp7330_write(0x28, 0x00);
    for (int i = 0; i < 0x2000; ++i)
        memory[0x10000 + i] = uint8_t(i & 0x7F);
    // Length 0x1FFF outlasts the 874 steps rendered, and neighbouring ramp bytes differ even where
    // 127 falls back to 0, so each step shows as one change.
    set_voice(0, 0x10000, 0x1FFF, 0);
    vp7330_write(0x28, 0x01);
    rendering out = render(one_second);
    int changes = 0;
    for (size_t i = 1; i < out.left.size(); ++i)
        if (out.left[i] != out.left[i - 1])
            ++changes;
    EXPECT_NEAR(changes, 873.9, 1.0);
}

TEST_F(vp7330_test, adpcm_decodes_the_low_nibble_first_and_loops_to_the_start)
{
    memory[0x2000] = 0x65; // +16, then +32
    memory[0x2001] = 0x21; // +1, then +2
    memory[0x2002] = 0x43; // +4, then +8
    // The length counts bytes, not nibbles. Offsets 1 and 2 give 1, 1 + 2 = 3, 3 + 4 = 7 and 7 + 8
    // = 15; the loop then clears the value and offset 0 gives 16 and 48.
    set_voice(0, 0x2000, 2, 0);
    vp7330_write(0x2A, 0x11); // voice 0 loops, ADPCM
    vp7330_write(0x28, 0x01);
    std::vector<int> values = distinct_values(render(64 * 11).left);
    // Key-on starts at the byte after the start; a loop restarts at the start
    // byte with the value cleared.
    std::vector<int> expected = {1, 3, 7, 15, 16, 48, 49, 51, 55, 63, 16};
    EXPECT_EQ(values, expected);
}

TEST_F(vp7330_test, adpcm_values_wrap_at_8_bits)
{
    memory[0x3001] = 0x77; // +64, +64
    memory[0x3002] = 0x88; // -128, -128
    set_voice(0, 0x3000, 2, 0);
    vp7330_write(0x2A, 0x10);
    vp7330_write(0x28, 0x01);
    std::vector<int> values = distinct_values(render(64 * 4).left);
    // 64 + 64 = 128 wraps to -128, -128 - 128 = -256 wraps to 0, and 0 - 128 is -128 again.
    std::vector<int> expected = {64, -128, 0, -128};
    EXPECT_EQ(values, expected);
}

TEST_F(vp7330_test, length_0_plays_nothing_unless_it_loops_on_the_start_byte)
{
    memory[0x4000] = 50;
    memory[0x4001] = 99;
    // Key-on begins at offset 1, already past a length of 0, so the 99 there must not be heard.
    // With the loop flag the voice falls back to offset 0 and stays on it.
    set_voice(0, 0x4000, 0, 0xFFF);
    vp7330_write(0x28, 0x01);
    rendering once = render(100);
    EXPECT_EQ(peak(once.left), 0.0);
    EXPECT_EQ(vp7330_read(0x29) & 1, 0);

    vp7330_write(0x28, 0x00);
    vp7330_write(0x2A, 0x01);
    vp7330_write(0x28, 0x01);
    rendering looping = render(100);
    for (double x : looping.left)
        EXPECT_EQ(x, 50 * 128);
    EXPECT_EQ(vp7330_read(0x29) & 1, 1);
}

TEST_F(vp7330_test, pan_positions_share_a_constant_power)
{
    memory[0x5000] = 100;
    double reference = 0;
    // Larger than any output level, so the first audible position passes the falling check below.
    double previous_left = 1e9;
    for (uint8_t pan = 0; pan < 8; ++pan) {
        vp7330_write(0x28, 0x00);
        // Length 0 with the loop flag holds the start byte as a constant level, so the last of a
        // few samples is enough to read the gain.
        set_voice(1, 0x5000, 0, 0, 127, pan);
        vp7330_write(0x2A, 0x02);
        vp7330_write(0x28, 0x02);
        rendering out = render(4);
        double l = out.left.back();
        double r = out.right.back();
        if (pan == 0) {
            EXPECT_EQ(l, 0.0);
            EXPECT_EQ(r, 0.0);
            // Position 0 is mute and has no power to compare, so it stays out of the reference and
            // of the falling left level.
            continue;
        }
        if (pan == 1) {
            EXPECT_EQ(r, 0.0);
            EXPECT_EQ(l, std::floor(100.0 * 127 * 65536 / 32768));
            reference = l * l;
        }
        if (pan == 7) {
            EXPECT_EQ(l, 0.0);
        }
        if (pan == 4) {
            EXPECT_EQ(l, r);
        }
        // For example, position 4 gives 17960 on both sides, and 2 x 17960^2 is within 0.01% of
        // 25400^2.
        EXPECT_NEAR((l * l + r * r) / reference, 1.0, 0.01) << int(pan);
        EXPECT_LT(l, previous_left) << int(pan);
        previous_left = l;
    }
}

TEST_F(vp7330_test, mode_bit_1_clear_silences_and_freezes_the_voices)
{
    for (int i = 0; i < 256; ++i)
        memory[0x6000 + i] = uint8_t(i & 0x7F);
    // Pitch 0xC00 steps every 1024 clocks, 16 samples. The freeze after 300 samples falls inside a
    // step, so the part of the step already elapsed must survive as well as the offset.
    set_voice(0, 0x6000, 255, 0xC00);
    vp7330_write(0x28, 0x01);
    rendering reference = render(600);

    // A second reset makes the voice start exactly as it did for the reference; it has to be
    // followed by the output bit again.
    vp7330_reset(memory.data(), uint32_t(memory.size()));
    vp7330_write(0x2F, 2);
    set_voice(0, 0x6000, 255, 0xC00);
    vp7330_write(0x28, 0x01);
    rendering before = render(300);
    vp7330_write(0x2F, 0);
    rendering frozen = render(1000);
    EXPECT_EQ(peak(frozen.left), 0.0);
    vp7330_write(0x2F, 2);
    rendering after = render(300);
    before.left.insert(before.left.end(), after.left.begin(), after.left.end());
    EXPECT_EQ(before.left, reference.left);
}

TEST_F(vp7330_test, a_key_written_twice_does_not_restart_and_a_clear_bit_stops_at_once)
{
    for (int i = 0; i < 256; ++i)
        memory[0x7000 + i] = uint8_t(i & 0x7F);
    set_voice(2, 0x7000, 255, 0xC00);
    vp7330_write(0x28, 0x04);
    rendering reference = render(600);

    // The key bit has to fall before it can start the voice anew, as writing a set bit again
    // changes nothing.
    vp7330_write(0x28, 0x00);
    EXPECT_EQ(vp7330_read(0x29), 0);
    vp7330_write(0x28, 0x04);
    rendering first = render(300);
    // A restart here would begin the ramp again at sample 300 and break the match with the
    // uninterrupted reference.
    vp7330_write(0x28, 0x04);
    rendering second = render(300);
    first.left.insert(first.left.end(), second.left.begin(), second.left.end());
    EXPECT_EQ(first.left, reference.left);

    vp7330_write(0x28, 0x00);
    EXPECT_EQ(peak(render(10).left), 0.0);
}

TEST_F(vp7330_test, reverse_plays_backwards_from_the_start)
{
    memory[0x8000] = 1;
    memory[0x7FFF] = 2;
    memory[0x7FFE] = 3;
    set_voice(0, 0x8000, 2, 0);
    // The upper four bits reverse the voices of the lower four. Offsets 1 and 2 are taken below
    // the start, so 0x7FFF and 0x7FFE are heard and the 1 at 0x8000 is not.
    vp7330_write(0x28, 0x11); // voice 0 on, reversed
    std::vector<int> values = distinct_values(render(64 * 3).left);
    std::vector<int> expected = {2, 3, 0}; // then the end of the sample
    EXPECT_EQ(values, expected);
}

TEST_F(vp7330_test, offsets_wrap_within_the_sample_memory)
{
    memory[0xFFFFF] = 7;
    memory[0x00000] = 9;
    // Offset 1 is the last byte of memory; offset 2 would be 0x100000 and comes round to address
    // 0.
    set_voice(0, 0xFFFFE, 2, 0);
    vp7330_write(0x28, 0x01);
    std::vector<int> values = distinct_values(render(64 * 2).left);
    std::vector<int> expected = {7, 9};
    EXPECT_EQ(values, expected);
}

TEST_F(vp7330_test, memory_read_back_walks_voice_0s_bank)
{
    memory[0x30000] = 0x11;
    memory[0x30001] = 0x22;
    vp7330_write(0x0C, 0x00);
    vp7330_write(0x0D, 0x00);
    vp7330_write(0x0E, 0x03);
    // This read must not advance the position either, since the first read with the bit set still
    // returns the first byte.
    EXPECT_EQ(vp7330_read(0x2E), 0); // read-back off
    vp7330_write(0x2F, 1);
    EXPECT_EQ(vp7330_read(0x2E), 0x11);
    EXPECT_EQ(vp7330_read(0x2E), 0x22);
    EXPECT_EQ(vp7330_read(0x08), 0);
}

TEST_F(vp7330_test, four_voices_mix_and_the_sum_clamps)
{
    memory[0x9000] = 127;
    for (int v = 0; v < 4; ++v)
        set_voice(v, 0x9000, 0, 0, 40, 1);
    // Needed after the set_voice loop, in which voices 1 and 3 cleared the pans of voices 0 and 2.
    vp7330_write(0x2C, 0x09); // all four on the left
    vp7330_write(0x2D, 0x09);
    vp7330_write(0x2A, 0x0F);
    vp7330_write(0x28, 0x01);
    double one = render(4).left.back();
    vp7330_write(0x28, 0x03);
    EXPECT_EQ(render(4).left.back(), 2 * one);
    vp7330_write(0x28, 0x0F);
    // One voice gives 127 x 80 = 10160 and two give 20320; four would give 40640, above the 16-bit
    // limit.
    EXPECT_EQ(render(4).left.back(), 32767.0);
}

TEST_F(vp7330_test, each_pan_position_has_its_pair_of_factors)
{
    // Volume 127 on the sample values 100 and -100: (sample x 127 x factor) >> 15,
    // the shift rounding towards minus infinity.
    struct pan_row {
        // Left factor result first, then right. Where the product does not divide evenly, the
        // negative side is one further from zero: 23204 against -23205.
        int positive[2];
        int negative[2];
    };
    const pan_row rows[8] = {
        {{0, 0}, {0, 0}},
        {{25400, 0}, {-25400, 0}},
        {{23204, 10331}, {-23205, -10332}},
        {{20806, 14708}, {-20807, -14709}},
        {{17960, 17960}, {-17961, -17961}},
        {{14708, 20806}, {-14709, -20807}},
        {{10331, 23204}, {-10332, -23205}},
        {{0, 25400}, {0, -25400}},
    };
    memory[0x5000] = 100;
    memory[0x5001] = uint8_t(-100);
    // Voice 1 has its pan in the upper field of 0x2C and voice 2 in the lower field of 0x2D, so
    // both fields and both registers are covered.
    for (int voice : {1, 2}) {
        for (uint8_t pan = 0; pan < 8; ++pan) {
            for (int negative = 0; negative < 2; ++negative) {
                vp7330_write(0x28, 0x00);
                set_voice(voice, uint32_t(0x5000 + negative), 0, 0, 127, pan);
                vp7330_write(0x2A, uint8_t(1 << voice)); // loop on the start byte
                vp7330_write(0x28, uint8_t(1 << voice));
                rendering out = render(4);
                const int* expected = negative ? rows[pan].negative : rows[pan].positive;
                EXPECT_EQ(out.left.back(), expected[0]) << "voice " << voice << " pan " << int(pan);
                EXPECT_EQ(out.right.back(), expected[1]) << "voice " << voice << " pan " << int(pan);
            }
        }
    }
}

TEST_F(vp7330_test, the_read_back_position_wraps_at_16_bits)
{
    vp7330_write(0x0C, 0x00);
    vp7330_write(0x0D, 0x00);
    vp7330_write(0x0E, 0x02); // voice 0 starts at 0x20000
    memory[0x20000] = 0xA0;
    memory[0x2FFFF] = 0xA1;
    memory[0x30000] = 0xA2;
    vp7330_write(0x2F, 1);
    EXPECT_EQ(vp7330_read(0x2E), 0xA0);
    // The first read used position 0 and these 65534 reads use 1 to 0xFFFE, which leaves 0xFFFF
    // for the next one. Without the wrap, the read after that would return the 0xA2 stored at
    // 0x30000.
    for (int i = 1; i < 0xFFFF; ++i)
        vp7330_read(0x2E);
    EXPECT_EQ(vp7330_read(0x2E), 0xA1);
    // The position after 0xFFFF is 0, not 0x10000.
    EXPECT_EQ(vp7330.voices[0].position, 0u);
    EXPECT_EQ(vp7330_read(0x2E), 0xA0);
}
