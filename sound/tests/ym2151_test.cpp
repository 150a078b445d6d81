// The YM2151 model, driven through its registers and measured on its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/support/signal_analysis.h"
#include "sound/ym2151.h"

namespace {

// Register parameters of one operator.
struct operator_setting {
    // The defaults make a steady tone at full level: loudest total level, fastest attack and no
    // decay. Tests write {} for it and change just the fields they examine.
    uint8_t mul = 1;
    uint8_t dt1 = 0;
    uint8_t dt2 = 0;
    uint8_t tl = 0;
    uint8_t ks = 0;
    uint8_t ar = 31;
    uint8_t d1r = 0;
    uint8_t d2r = 0;
    uint8_t d1l = 0;
    uint8_t rr = 15;
    bool am_enable = false;
};

// Slot of operator k (computing order M1, C1, M2, C2) of channel c.
int slot_of(int c, int k)
{
    // The registers hold the operators in the order M1, M2, C1, C2, so the middle two swap places
    // against the computing order: operator 1 (C1) of channel 3 is slot 19.
    constexpr int offsets[4] = {0, 16, 8, 24};
    return c + offsets[k];
}

void write_register(uint8_t r, uint8_t v)
{
    // Port 0 selects the register and port 1 writes its value, so the order matters.
    ym2151_write(0, r);
    ym2151_write(1, v);
}

void set_operator(int c, int k, const operator_setting& s)
{
    // Each parameter group is a bank of 32 registers, one a slot. The fields are shifted but not
    // masked, so a value too large for its field would spill into the one above it.
    int slot = slot_of(c, k);
    write_register(uint8_t(0x40 + slot), uint8_t(s.dt1 << 4 | s.mul));
    write_register(uint8_t(0x60 + slot), s.tl);
    write_register(uint8_t(0x80 + slot), uint8_t(s.ks << 6 | s.ar));
    write_register(uint8_t(0xA0 + slot), uint8_t((s.am_enable ? 0x80 : 0) | s.d1r));
    write_register(uint8_t(0xC0 + slot), uint8_t(s.dt2 << 6 | s.d2r));
    write_register(uint8_t(0xE0 + slot), uint8_t(s.d1l << 4 | s.rr));
}

// A channel with its algorithm, its key code and fraction, and the operators
// keyed on (bits 0-3 for operators 1-4).
void play_channel(int c, uint8_t algorithm, uint8_t kc, uint8_t kf, uint8_t keyed, uint8_t feedback = 0)
{
    // 0xC0 turns on both output sides; feedback takes bits 3 to 5 and the algorithm bits 0 to 2.
    write_register(uint8_t(0x20 + c), uint8_t(0xC0 | feedback << 3 | algorithm));
    write_register(uint8_t(0x28 + c), kc);
    write_register(uint8_t(0x30 + c), uint8_t(kf << 2));
    // The key write comes last, when pitch and algorithm are in place. Operator 4 alone (0x8) on
    // channel 0 gives 0x40.
    write_register(0x08, uint8_t(keyed << 3 | c));
}

// A sine tone from operator 4 alone (algorithm 7).
void play_tone(int c, uint8_t kc, uint8_t kf, const operator_setting& s)
{
    // Only slot 3 of the channel is programmed and keyed, which suffices because algorithm 7 sends
    // each operator straight to the output.
    set_operator(c, 3, s);
    play_channel(c, 7, kc, kf, 0x8);
}

struct rendering {
    signal_samples left;
    signal_samples right;
};

// Continues from the chip's present state, so consecutive calls give one unbroken signal.
rendering render(size_t n)
{
    rendering r;
    r.left.reserve(n);
    r.right.reserve(n);
    int16_t v[2];
    for (size_t i = 0; i < n; ++i) {
        ym2151_sample(v);
        r.left.push_back(v[0]);
        r.right.push_back(v[1]);
    }
    return r;
}

signal_samples render_left(size_t n) { return render(n).left; }

const size_t one_second = 55930;

class ym2151_test : public testing::Test {
protected:
    void SetUp() override
    {
        // The chip is global and some tests leave their recorders installed, so the callbacks are
        // removed before the reset.
        ym2151_set_callbacks(nullptr, nullptr, nullptr, nullptr);
        ym2151_reset();
    }
};

double tone_frequency(uint8_t kc, uint8_t kf, const operator_setting& s)
{
    // Resets the chip itself, so one test can measure several settings without the earlier tone
    // still sounding.
    ym2151_set_callbacks(nullptr, nullptr, nullptr, nullptr);
    ym2151_reset();
    play_tone(0, kc, kf, s);
    signal_samples out = render_left(one_second);
    keep_test_output(out);
    return zero_crossing_frequency(tail(out, 16));
}

} // namespace

TEST_F(ym2151_test, key_code_4a_plays_a_439_94_hz_sine_on_both_sides)
{
    play_tone(0, 0x4A, 0, {});
    rendering out = render(one_second);
    keep_test_output(out.left);
    EXPECT_NEAR(zero_crossing_frequency(tail(out.left, 16)), 439.94, 0.1);
    // Nearly all of the signal is the fundamental.
    double fundamental = goertzel_amplitude(out.left, 439.943);
    // In a pure sine the fundamental equals the peak; the 5% allows for the rounding of the
    // output.
    EXPECT_GT(fundamental, 0.95 * peak(out.left));
    EXPECT_LT(goertzel_amplitude(out.left, 2 * 439.943), 0.01 * fundamental);
    EXPECT_EQ(out.left, out.right);
}

struct pitch_case {
    const char* name;
    uint8_t kc;
    uint8_t kf;
    uint8_t mul;
    uint8_t dt2;
    double semitones_from_4a; // expected pitch relative to key code 0x4A, MUL 1
    double ratio;             // and a further factor
};

class ym2151_pitch_test : public testing::TestWithParam<pitch_case> {};

TEST_P(ym2151_pitch_test, frequency_follows_the_registers)
{
    const pitch_case& p = GetParam();
    operator_setting s;
    s.mul = p.mul;
    s.dt2 = p.dt2;
    // Semitones and ratio multiply: the dt2_2 case is 500 / 64 = 7.8125 semitones up, about 690.8
    // Hz.
    double expected = 439.943 * std::pow(2.0, p.semitones_from_4a / 12.0) * p.ratio;
    // The phase steps lie within about 0.25% of equal temperament.
    EXPECT_NEAR(tone_frequency(p.kc, p.kf, s), expected, expected * 0.0025 + 0.1) << p.name;
}

// The name of each case becomes part of its gtest name, so names must be unique and hold only
// letters, digits and underscores. A semitone is 64 fraction steps, which is why the DT2 offsets
// are given as n / 64.
INSTANTIATE_TEST_SUITE_P(
    registers, ym2151_pitch_test,
    testing::Values(pitch_case{"octave_down", 0x3A, 0, 1, 0, 0, 0.5},
                    pitch_case{"octave_up", 0x5A, 0, 1, 0, 0, 2.0},
                    pitch_case{"mul_0_halves", 0x4A, 0, 0, 0, 0, 0.5},
                    pitch_case{"mul_3_triples", 0x4A, 0, 3, 0, 0, 3.0},
                    pitch_case{"kf_half_semitone", 0x4A, 32, 1, 0, 0.5, 1.0},
                    pitch_case{"kf_63", 0x4A, 63, 1, 0, 63.0 / 64, 1.0},
                    pitch_case{"next_semitone", 0x4C, 0, 1, 0, 1, 1.0},
                    pitch_case{"dt2_1", 0x4A, 0, 1, 1, 6.0, 1.0},
                    pitch_case{"dt2_2", 0x4A, 0, 1, 2, 500.0 / 64, 1.0},
                    pitch_case{"dt2_3", 0x4A, 0, 1, 3, 608.0 / 64, 1.0},
                    // Note 15 spills into the next octave's first note.
                    pitch_case{"note_15_spills", 0x4F, 0, 1, 0, 4, 1.0}),
    [](const testing::TestParamInfo<pitch_case>& info) { return std::string(info.param.name); });

TEST_F(ym2151_test, note_15_and_the_next_octaves_first_note_are_the_same_pitch)
{
    double spilled = tone_frequency(0x4F, 0, {});
    double next = tone_frequency(0x50, 0, {});
    // The same phase step must produce the same samples, so the measured values have to match
    // without a tolerance for pitch.
    EXPECT_DOUBLE_EQ(spilled, next);
}

TEST_F(ym2151_test, dt1_detunes_by_the_key_codes_row_up_or_down)
{
    double base = tone_frequency(0x4A, 0, {});
    operator_setting s;
    s.dt1 = 3;
    double up = tone_frequency(0x4A, 0, s);
    // 3 and 7 share the low two bits, the amount, and differ in bit 2, which turns the detune
    // downwards.
    s.dt1 = 7;
    double down = tone_frequency(0x4A, 0, s);
    // Key code 0x4A (row 18) detunes by 9 phase units a sample: 0.48 Hz.
    const double shift = 9 * chip_sample_rate / 1048576;
    EXPECT_NEAR(up - base, shift, 0.02);
    EXPECT_NEAR(base - down, shift, 0.02);
}

TEST(ym2151_phase_steps, rise_within_the_bounds_of_equal_temperament)
{
    // The table holds 64 entries a semitone, so entry 64 x n is the start of semitone n and 768
    // entries make an octave.
    const uint32_t anchors[12] = {41568, 44032, 46656, 49440, 52384, 55488,
                                  58784, 62272, 65984, 69920, 74080, 78464};
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(ym2151_phase_steps[64 * n], anchors[n]) << n;
    EXPECT_EQ(ym2151_phase_steps[767], 82976u);
    for (int i = 0; i < ym2151_phase_step_count; ++i) {
        EXPECT_EQ(ym2151_phase_steps[i] % 32, 0u) << i;
        // The bound is in table units: the last entry, 82976, lies about 85 below the exact curve.
        EXPECT_LE(std::fabs(double(ym2151_phase_steps[i]) - 41568.0 * std::pow(2.0, i / 768.0)), 107.0) << i;
        if (i > 0) {
            EXPECT_GT(ym2151_phase_steps[i], ym2151_phase_steps[i - 1]) << i;
        }
    }
}

TEST_F(ym2151_test, total_level_16_gives_a_quarter_of_the_amplitude)
{
    play_tone(0, 0x4A, 0, {});
    double full = goertzel_amplitude(render_left(one_second / 4), 439.943);
    // Without this reset the first tone would run on with its old phase and envelope.
    ym2151_reset();
    operator_setting s;
    // Eight total-level steps halve the amplitude, so 16 give 1/4.
    s.tl = 16;
    play_tone(0, 0x4A, 0, s);
    double quarter = goertzel_amplitude(render_left(one_second / 4), 439.943);
    EXPECT_NEAR(quarter / full, 0.25, 0.25 * 0.03);
}

TEST_F(ym2151_test, algorithm_0_is_silent_when_its_carrier_is)
{
    operator_setting loud;
    operator_setting silent;
    silent.tl = 127;
    // Operators 1 to 3 run at full level with the strongest feedback, yet they reach the output
    // only through operator 4.
    for (int k = 0; k < 3; ++k)
        set_operator(0, k, loud);
    set_operator(0, 3, silent);
    play_channel(0, 0, 0x4A, 0, 0xF, 7);
    signal_samples out = render_left(one_second / 4);
    EXPECT_EQ(peak(out), 0.0);

    // With the carrier audible the modulators change its sound.
    ym2151_reset();
    for (int k = 0; k < 4; ++k)
        set_operator(0, k, loud);
    play_channel(0, 0, 0x4A, 0, 0xF, 7);
    signal_samples modulated = render_left(one_second / 4);
    keep_test_output(modulated);
    EXPECT_GT(peak(modulated), 1000.0);
    // Modulation moves energy into harmonics, so the fundamental no longer accounts for nearly the
    // whole peak as it does in a plain sine.
    EXPECT_LT(goertzel_amplitude(modulated, 439.943), 0.9 * peak(modulated));
}

TEST_F(ym2151_test, four_equal_carriers_of_algorithm_7_sum)
{
    operator_setting s;
    // Level 4 scales each sine to about 0.71, so four of them stay below the DAC's clamp. They
    // share pitch and key-on, so they run in phase and their amplitudes add directly.
    s.tl = 4;
    play_tone(0, 0x4A, 0, s);
    double one = goertzel_amplitude(render_left(one_second / 4), 439.943);
    ym2151_reset();
    for (int k = 0; k < 4; ++k)
        set_operator(0, k, s);
    play_channel(0, 7, 0x4A, 0, 0xF);
    signal_samples four = render_left(one_second / 4);
    keep_test_output(four);
    EXPECT_NEAR(goertzel_amplitude(four, 439.943) / one, 4.0, 4.0 * 0.02);
}

namespace {

// Channel 7's noise follows operator 4's envelope without its sine, so its
// level shows the attenuation: the attenuation of every sample after key-on.
std::vector<int> envelope_trace(const operator_setting& s, uint8_t kc, size_t n)
{
    // The reset gives each trace the same starting point, so traces of different settings can be
    // compared sample by sample.
    ym2151_reset();
    set_operator(7, 3, s);
    // Bit 7 turns the noise on, and 0x1F is its fastest rate.
    write_register(0x0F, 0x80 | 0x1F);
    play_channel(7, 7, kc, 0, 0x8);
    signal_samples out = render_left(n);
    std::vector<int> attenuation(n);
    // A level of 1023 - attenuation appears as twice that value with either sign. The DAC's
    // rounding leaves a small error: at full level 2044 reads as 1 and -2048 as -1.
    for (size_t i = 0; i < n; ++i)
        attenuation[i] = 1023 - int(std::fabs(out[i])) / 2;
    return attenuation;
}

// Samples from key-on until the decay has reached this attenuation.
long decay_time(uint8_t d1r, int level, uint8_t kc = 0x1A, uint8_t ks = 0)
{
    operator_setting s;
    s.d1r = d1r;
    // The highest sustain level lets D1R alone carry the envelope past the thresholds that the
    // tests use, before D2R takes over.
    s.d1l = 15;
    s.ks = ks;
    std::vector<int> trace = envelope_trace(s, kc, one_second);
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i] >= level)
            return long(i);
    // The level was not reached within the second rendered.
    return -1;
}

} // namespace

TEST_F(ym2151_test, a_rate_four_higher_moves_the_envelope_twice_as_fast)
{
    // Key code 0x1A keeps the key scaling at 0: the rate is 2 x D1R.
    struct rate_pair {
        uint8_t d1r;
        int level;
    };
    // The slowest pair uses a lower level: rate 20 gains 0.25 every 96 samples and needs 24576
    // samples to reach 64, well within the trace.
    const rate_pair pairs[] = {{10, 64}, {12, 128}, {14, 128}, {16, 256}, {20, 256},
                               {22, 256}, {24, 256}, {26, 256}, {28, 256}};
    for (const rate_pair& p : pairs) {
        long slow = decay_time(p.d1r, p.level);
        // The rate is twice D1R here, so two more in the register is four more in rate.
        long fast = decay_time(uint8_t(p.d1r + 2), p.level);
        ASSERT_GT(fast, 0) << int(p.d1r);
        EXPECT_NEAR(double(slow) / double(fast), 2.0, 0.05) << "rate " << 2 * p.d1r;
    }
    // Rate 24 adds 0.5 every 32 envelope ticks of three samples (within a step).
    EXPECT_NEAR(double(decay_time(12, 128)), 128 / 0.5 * 32 * 3, 100);
    // Key scaling raises the rate with the key code: KS 3 adds keycode 16.
    EXPECT_EQ(decay_time(4, 128, 0x40, 3), decay_time(12, 128));
}

TEST_F(ym2151_test, rate_0_never_moves)
{
    operator_setting s;
    s.d1l = 15;
    s.d1r = 0;
    std::vector<int> trace = envelope_trace(s, 0x4A, one_second);
    // Full level reads as 1 or -1 after the DAC's rounding, hence a bound of 1 and not 0.
    for (size_t i = 0; i < trace.size(); i += 97)
        ASSERT_LE(trace[i], 1) << i;
    EXPECT_LE(trace.back(), 1);
    // An attack rate of 0 never leaves silence.
    s.ar = 0;
    trace = envelope_trace(s, 0x4A, one_second / 2);
    for (size_t i = 0; i < trace.size(); i += 97)
        ASSERT_EQ(trace[i], 1023) << i;
}

TEST_F(ym2151_test, rates_60_to_63_move_alike)
{
    operator_setting s;
    // The sustain level is out of the way, so the traces compare nearly the whole fall.
    s.d1l = 15;
    s.d1r = 30; // rate 60
    std::vector<int> rate_60 = envelope_trace(s, 0x1A, 2000);
    s.d1r = 31; // rate 62
    std::vector<int> rate_62 = envelope_trace(s, 0x1A, 2000);
    s.ks = 3; // 62 + 6, held at 63
    std::vector<int> rate_63 = envelope_trace(s, 0x1A, 2000);
    EXPECT_EQ(rate_60, rate_62);
    EXPECT_EQ(rate_60, rate_63);
    // 8 a tick: down to the sustain level in 124 ticks, 372 samples.
    EXPECT_NEAR(rate_60[186], 62 * 8, 8);
    // Sample 400 lies after the 372 the fall takes. D2R is 0, so the level then rests at 0x3E0,
    // with 2 allowed for rounding.
    EXPECT_GE(rate_60[400], 0x3E0 - 2);
}

TEST_F(ym2151_test, attack_rate_0_stays_silent_and_a_slow_attack_rises)
{
    operator_setting s;
    s.ar = 0;
    play_tone(0, 0x4A, 0, s);
    EXPECT_EQ(peak(render_left(one_second / 4)), 0.0);

    ym2151_reset();
    s.ar = 12;
    play_tone(0, 0x4A, 0, s);
    signal_samples out = render_left(one_second / 2);
    keep_test_output(out);
    double early = peak(signal_samples(out.begin(), out.begin() + 2000));
    double late = peak(tail(out, out.size() - 2000));
    // The slow attack must still be under a quarter of its later peak after 2000 samples, which
    // tells it from an instant start.
    EXPECT_LT(early, late / 4);
    EXPECT_GT(late, 7000.0);
}

TEST_F(ym2151_test, the_attack_closes_a_sixteenth_of_the_distance_to_full_level_per_increment)
{
    // Each step takes (attenuation + 1) x increment / 16 off, rounded towards
    // the louder side: rate 48 steps by 1 on every envelope tick (every third
    // sample), rate 60 by 8.
    struct attack_case {
        uint8_t ar;
        std::vector<int> first;
        size_t steps; // ticks from key-on to full level
    };
    // At rate 48 the first step takes 1024 / 16 = 64 off 1023, giving 959, then 960 / 16 = 60
    // gives 899, then 900 / 16 = 56.25 rounds up to 57 and gives 842. At rate 60 each step takes
    // half of attenuation + 1: 1023, 511, 255.
    const attack_case cases[] = {
        {24, {959, 899, 842, 789, 739, 692, 648, 607, 569, 533, 499, 467}, 73},
        {30, {511, 255, 127, 63, 31, 15, 7, 3, 1, 0}, 10},
    };
    const int slot = slot_of(0, 3);
    for (const attack_case& c : cases) {
        ym2151_reset();
        operator_setting s;
        s.ar = c.ar;
        play_tone(0, 0x1A, 0, s); // key code 0x1A: no key scaling
        std::vector<int> values;
        std::vector<size_t> when;
        // The key write alone leaves the envelope at full attenuation; the attack begins as
        // samples are computed.
        int last = ym2151.operators[slot].env_attenuation;
        EXPECT_EQ(last, 0x3FF);
        int16_t out[2];
        // 73 ticks of three samples are 219 samples, so 600 leave room to see that no change
        // follows the last step.
        for (size_t i = 0; i < 600; ++i) {
            ym2151_sample(out);
            int a = ym2151.operators[slot].env_attenuation;
            // Each tick changes the value until it reaches 0, so the number of changes is the
            // number of ticks.
            if (a != last) {
                values.push_back(a);
                when.push_back(i);
            }
            last = a;
        }
        // This has to stop the test on a mismatch, because the next check builds an iterator range
        // that needs at least as many values as c.first.
        ASSERT_EQ(values.size(), c.steps) << int(c.ar);
        EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + long(c.first.size())), c.first) << int(c.ar);
        EXPECT_EQ(values.back(), 0) << int(c.ar);
        // Starts at the second change: the wait from key-on to the first depends on where the
        // envelope tick stands and is not checked.
        for (size_t k = 1; k < when.size(); ++k)
            EXPECT_EQ(when[k] - when[k - 1], 3u) << int(c.ar) << " step " << k;
    }
    // Rates 62 and 63 start at full level.
    ym2151_reset();
    operator_setting fast;
    // Rate 62 skips the stepping altogether, so one sample is enough to arrive at attenuation 0.
    fast.ar = 31;
    play_tone(0, 0x1A, 0, fast);
    int16_t out[2];
    ym2151_sample(out);
    EXPECT_EQ(ym2151.operators[slot].env_attenuation, 0);
}

TEST_F(ym2151_test, key_off_releases_the_note)
{
    operator_setting s;
    // The decay rates are 0, so the note holds full level until key-off and the fall to silence
    // comes from the release rate alone.
    s.rr = 8;
    play_tone(0, 0x4A, 0, s);
    EXPECT_GT(peak(render_left(2000)), 7000.0);
    // Channel 0 with no operator bits set releases all four of its operators.
    write_register(0x08, 0x00);
    signal_samples out = render_left(one_second / 2);
    EXPECT_EQ(peak(tail(out, out.size() - 1000)), 0.0);
}

TEST_F(ym2151_test, the_lfo_square_wave_gates_the_tone_at_the_lfo_frequency)
{
    operator_setting s;
    s.am_enable = true;
    set_operator(0, 3, s);
    write_register(0x18, 0xE0); // 2^18 a sample: a cycle every 4096 samples
    write_register(0x1B, 1);    // square
    write_register(0x19, 0x7F); // AMD
    write_register(0x38, 3);    // AMS
    play_channel(0, 7, 0x4A, 0, 0x8);
    signal_samples out = render_left(one_second);
    keep_test_output(out);
    // Count the rises from silence to sound.
    std::vector<long> rises;
    bool loud = false;
    long quiet_run = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 0) {
            // The sine itself passes through 0, but its whole period is only about 127 samples.
            // The gate stays shut for about 2048, so a run of more than 200 zeros can only be the
            // gate.
            if (++quiet_run > 200)
                loud = false;
        } else {
            // Also requires a real silence before the sound, so a tone already sounding at the
            // start is not counted. The test has to come before quiet_run is cleared.
            if (!loud && quiet_run > 200)
                rises.push_back(long(i));
            loud = true;
            quiet_run = 0;
        }
    }
    ASSERT_GE(rises.size(), 10u);
    // N rises enclose N - 1 periods. At 4096 samples each, about 13 fit in the second.
    double period = double(rises.back() - rises.front()) / double(rises.size() - 1);
    EXPECT_NEAR(chip_sample_rate / period, chip_sample_rate / 4096, 0.05);
}

TEST_F(ym2151_test, the_noise_repeats_after_131071_samples)
{
    set_operator(7, 3, {});
    write_register(0x0F, 0x80 | 0x1F);
    play_channel(7, 7, 0x4A, 0, 0x8);
    const size_t period = 131071; // 2^17 - 1, a prime
    // One full period and a quarter second more, so that each sample compared has its partner one
    // period later.
    signal_samples out = render_left(period + one_second / 4);
    keep_test_output(signal_samples(out.begin(), out.begin() + long(one_second)));
    size_t differing = 0;
    size_t positive = 0;
    // Skips the first samples, where the key-on and the attack still take effect.
    for (size_t i = 16; i < one_second / 4; ++i) {
        if (out[i] != out[i + period])
            ++differing;
        if (out[i] > 0)
            ++positive;
        // Full level through the DAC, which rounds towards minus infinity.
        EXPECT_EQ(out[i], out[i] > 0 ? 2044.0 : -2048.0) << i;
    }
    EXPECT_EQ(differing, 0u);
    // Not constant, so the smallest period is the prime itself.
    EXPECT_GT(positive, one_second / 16);
    // Together with the check above, this requires between a quarter and three quarters of the
    // samples to be positive.
    EXPECT_LT(positive, 3 * one_second / 16);
}

TEST_F(ym2151_test, the_noise_frequency_register_stretches_its_runs)
{
    set_operator(7, 3, {});
    write_register(0x0F, 0x80 | 0x10); // a new noise bit every 16 steps, 8 samples
    play_channel(7, 7, 0x4A, 0, 0x8);
    signal_samples out = render_left(one_second / 4);
    std::vector<long> changes;
    for (size_t i = 1; i < out.size(); ++i)
        if ((out[i] > 0) != (out[i - 1] > 0))
            changes.push_back(long(i));
    ASSERT_GT(changes.size(), 100u);
    // Starts above any possible run, so the first one replaces it.
    long shortest = long(out.size());
    // Measures only between two changes; the stretches before the first and after the last are cut
    // off by the rendering and may have any length.
    for (size_t k = 1; k < changes.size(); ++k) {
        long run = changes[k] - changes[k - 1];
        // Equal neighbouring noise bits join into longer runs, so a run may be 8, 16, 24 or more
        // samples.
        EXPECT_EQ(run % 8, 0) << k;
        shortest = std::min(shortest, run);
    }
    // Without this check, a noise that ran at half the speed would also pass the multiple-of-8
    // test.
    EXPECT_EQ(shortest, 8);
}

namespace {

struct timer_call {
    int timer;
    // Chip clocks until the timer should expire, 64 a sample; -1 stops the timer.
    int64_t clocks;
};
std::vector<timer_call> timer_calls;
// -1 means that no busy period has been reported. The recorders are plain functions writing to
// globals, so a test has to reset these values itself.
int64_t busy_clocks = -1;
bool busy_answer = false;

void record_timer(void*, int timer, int64_t clocks) { timer_calls.push_back({timer, clocks}); }
void record_busy(void*, int64_t clocks) { busy_clocks = clocks; }
bool answer_busy(void*) { return busy_answer; }

} // namespace

TEST_F(ym2151_test, timers_report_their_periods_and_raise_their_flags)
{
    ym2151_set_callbacks(record_timer, record_busy, answer_busy, nullptr);
    ym2151_reset();
    // Drops whatever the reset reported, so the indexes below count from the writes of this test.
    timer_calls.clear();
    // Timer B counts in units of 16 samples that run on independently of loading, so these five
    // samples come off its first period.
    render(5);
    // 256 - 0xF2 = 14 units of 16 samples; less the 5 already elapsed, 219 samples or 14016
    // clocks.
    write_register(0x12, 0xF2);
    // Timer A has ten bits, the upper eight here and the lower two in 0x11: 0xFF x 4 + 2 = 1022,
    // which leaves two samples, 128 clocks.
    write_register(0x10, 0xFF);
    write_register(0x11, 0x02);
    write_register(0x14, 0x0F); // both loaded, both flags enabled
    ASSERT_EQ(timer_calls.size(), 2u);
    EXPECT_EQ(timer_calls[0].timer, 1);
    EXPECT_EQ(timer_calls[0].clocks, (14 * 16 - 5) * 64); // the first period is shortened
    EXPECT_EQ(timer_calls[1].timer, 0);
    EXPECT_EQ(timer_calls[1].clocks, (1024 - 1022) * 64);
    EXPECT_EQ(ym2151_read_status(1) & 3, 0);

    // The model does not time itself here: the host reports the expiry, and the chip answers with
    // the flag and a request for the next period.
    ym2151_timer_expired(1);
    EXPECT_EQ(ym2151_read_status(1) & 3, 2);
    EXPECT_EQ(timer_calls.back().clocks, 14 * 16 * 64); // then full periods
    ym2151_timer_expired(0);
    EXPECT_EQ(ym2151_read_status(1) & 3, 3);
    // Bit 5 clears flag B; the low four bits repeat the load and enable bits, as leaving them out
    // would stop the timers.
    write_register(0x14, 0x2F); // reset flag B, keep both loaded
    EXPECT_EQ(ym2151_read_status(1) & 3, 1);
    // Two calls from loading and one from each expiry.
    EXPECT_EQ(timer_calls.size(), 4u); // loaded timers are not restarted

    // Clearing both load bits reports a stop for each timer.
    write_register(0x14, 0x00);
    EXPECT_EQ(timer_calls[timer_calls.size() - 2].clocks, -1);
    EXPECT_EQ(timer_calls.back().clocks, -1);
}

TEST_F(ym2151_test, a_data_write_makes_the_chip_busy_for_64_clocks)
{
    ym2151_set_callbacks(record_timer, record_busy, answer_busy, nullptr);
    busy_clocks = -1;
    ym2151_write(0, 0x20);
    EXPECT_EQ(busy_clocks, -1); // selecting a register costs nothing
    ym2151_write(1, 0xC0);
    EXPECT_EQ(busy_clocks, 64);
    // The chip asks the host whether the busy period is still running, and the answer appears in
    // bit 7 of the status. Port 0 reads 0xFF even so.
    busy_answer = true;
    EXPECT_EQ(ym2151_read_status(1), 0x80);
    EXPECT_EQ(ym2151_read_status(0), 0xFF);
    // The flag is global and would otherwise carry over into a later test that installs
    // answer_busy.
    busy_answer = false;
    EXPECT_EQ(ym2151_read_status(1), 0x00);
}

TEST_F(ym2151_test, pmd_is_written_through_register_0x19)
{
    // Bit 7 of the value picks the depth: set, it goes to PMD, which the model keeps in regs[0x1A]
    // with the bit included; clear, it would go to AMD in regs[0x19].
    write_register(0x19, 0x85);
    write_register(0x1A, 0x33); // dropped
    EXPECT_EQ(ym2151.regs[0x1A], 0x85);
    EXPECT_EQ(ym2151.regs[0x19], 0x00);
    // With PMS set the pitch wobbles around its centre.
    operator_setting s;
    set_operator(0, 3, s);
    write_register(0x19, 0xFF);
    write_register(0x18, 0xC8);
    // 0x70 is the highest pitch sensitivity, with amplitude sensitivity 0, so only the pitch
    // moves.
    write_register(0x38, 0x70);
    play_channel(0, 7, 0x4A, 0, 0x8);
    signal_samples out = render_left(one_second);
    keep_test_output(out);
    double centre = goertzel_amplitude(out, 439.943);
    // The wobble spreads the tone over many frequencies, so less than half of the peak remains at
    // the centre.
    EXPECT_LT(centre, 0.5 * peak(out));
}

TEST_F(ym2151_test, the_dac_keeps_ten_bits_of_mantissa_and_clamps)
{
    play_tone(0, 0x4A, 0, {});
    signal_samples out = render_left(one_second / 4);
    // By magnitude (v, or -v - 1 below 0): the low bits the DAC clears.
    struct band {
        int32_t from;
        int32_t cleared;
        size_t seen = 0;
        bool odd_seen = false;
    };
    // Ordered from loud to quiet, because the first band that matches is used; the last starts at
    // 0 and takes whatever remains. A value of 5000 would fail in the first band, as 5000 & 15 is
    // 8; the DAC gives 4992.
    band bands[] = {{4096, 15}, {2048, 7}, {1024, 3}, {512, 1}, {0, 0}};
    for (double x : out) {
        int32_t v = int32_t(x);
        // Folds the negative values without an overlap: -1 becomes 0 and -2048 becomes 2047, which
        // puts it in the 1024 band.
        int32_t magnitude = v ^ (v >> 31);
        for (band& b : bands) {
            if (magnitude >= b.from) {
                EXPECT_EQ(v & b.cleared, 0) << v;
                b.seen++;
                b.odd_seen |= (v & 1) != 0;
                break;
            }
        }
    }
    for (const band& b : bands)
        EXPECT_GT(b.seen, 50u) << b.from;
    // Below 512 every bit is kept.
    EXPECT_TRUE(bands[4].odd_seen);
    EXPECT_GT(peak(out), 8000.0);

    // Eight channels of four full carriers overflow: the DAC clamps.
    ym2151_reset();
    // All 32 operators share one pitch and one start, so their peaks of about 8000 coincide and
    // the sum goes far beyond 16 bits on both sides.
    for (int c = 0; c < 8; ++c) {
        for (int k = 0; k < 4; ++k)
            set_operator(c, k, {});
        play_channel(c, 7, 0x4A, 0, 0xF);
    }
    signal_samples loud = render_left(one_second / 8);
    double highest = 0;
    double lowest = 0;
    for (double x : loud) {
        highest = std::fmax(highest, x);
        lowest = std::fmin(lowest, x);
    }
    EXPECT_EQ(highest, 32767.0);
    EXPECT_EQ(lowest, -32768.0);
}

TEST_F(ym2151_test, the_output_bits_route_a_channel_left_and_right)
{
    set_operator(0, 3, {});
    // Written directly because play_channel sets both output bits.
    write_register(0x20, 0x40 | 7); // left only
    write_register(0x28, 0x4A);
    // Operator 4 of channel 0, the same value play_tone would write.
    write_register(0x08, 0x40);
    rendering left_only = render(4096);
    EXPECT_GT(peak(left_only.left), 7000.0);
    EXPECT_EQ(peak(left_only.right), 0.0);
    // No new key-on is needed: the note goes on sounding and only its routing changes.
    write_register(0x20, 0x80 | 7); // right only
    rendering right_only = render(4096);
    EXPECT_EQ(peak(right_only.left), 0.0);
    EXPECT_GT(peak(right_only.right), 7000.0);
}

TEST_F(ym2151_test, csm_keys_every_operator_on_for_one_prepare_at_timer_a)
{
    struct csm_case {
        // Bit 7 is CSM, bit 0 loads timer A and bit 1 loads timer B.
        uint8_t control;
        int timer;
        bool keys;
    };
    const csm_case cases[] = {
        {0x81, 0, true},  // CSM with timer A
        {0x01, 0, false}, // timer A without CSM
        {0x82, 1, false}, // timer B never keys
    };
    for (const csm_case& c : cases) {
        ym2151_reset();
        set_operator(0, 3, {});
        play_channel(0, 7, 0x4A, 0, 0x8); // channel 0 keyed by register 0x08
        write_register(0x14, c.control);
        // Lets the register key-on take effect and its instant attack finish, so that a restart of
        // this operator would show as a return to the attack state.
        render(8);
        ym2151_timer_expired(c.timer);
        // The expiry only marks the key-on; computing the next sample carries it out.
        render(1);
        for (int slot = 0; slot < 32; ++slot) {
            const ym2151_operator& op = ym2151.operators[slot];
            bool keyed_by_register = slot == slot_of(0, 3);
            EXPECT_EQ(op.key_state, (c.keys || keyed_by_register) ? 1 : 0) << int(c.control) << " slot " << slot;
            // An operator already keyed is not restarted.
            if (c.keys) {
                // The other 31 operators begin their attack now, while slot 24 is past its own and
                // must stay so.
                EXPECT_EQ(op.env_state == ym2151_attack, !keyed_by_register) << slot;
            }
        }
        if (!c.keys)
            continue;
        // The key stays on until the next prepare, here after a register write.
        render(100);
        // Slot 3 belongs to a channel that register 0x08 has not keyed, so only CSM can be holding
        // its key.
        EXPECT_EQ(ym2151.operators[slot_of(3, 0)].key_state, 1);
        // The register already holds 0, so nothing changes in the sound; the write itself makes
        // the chip prepare again, which drops the CSM key.
        write_register(0x30, 0);
        render(1);
        for (int slot = 0; slot < 32; ++slot) {
            const ym2151_operator& op = ym2151.operators[slot];
            bool keyed_by_register = slot == slot_of(0, 3);
            EXPECT_EQ(op.key_state, keyed_by_register ? 1 : 0) << slot;
            // The operators that lose the key go into release, while the one keyed by register
            // 0x08 plays on.
            EXPECT_EQ(op.env_state == ym2151_release, !keyed_by_register) << slot;
        }
    }
}
