// The YM2151 model.
#include "sound/ym2151.h"

#include <array>
#include <climits>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sound/ym2151_tables.h"

ym2151_record ym2151;

namespace {

// An operator's output by v = sine entry + 4 x attenuation: ((power[v & 0xFF]
// | 0x400) x 4) shifted right by the whole halvings, v >> 8. From attenuation
// 832 on the shift leaves nothing of the largest amplitude, 8168, whatever
// the phase, so the loop holds attenuations at 832 and the table reaches that
// far. The second half holds the same values negated, for the wave's negative
// half.
constexpr uint32_t silent_attenuation = 832;
constexpr uint32_t negative_half = 0x1560;
static_assert(ym2151_sine_table[0] + 4 * silent_attenuation < negative_half);
static_assert(((1023u | 0x400u) * 4) >> ((4 * silent_attenuation) >> 8) == 0);
constexpr auto volume_table = [] {
    std::array<int16_t, 2 * negative_half> t{};
    for (uint32_t v = 0; v < negative_half; ++v) {
        int32_t amplitude = int32_t(((ym2151_power_table[v & 0xFF] | 0x400u) * 4) >> (v >> 8));
        t[v] = int16_t(amplitude);
        t[negative_half + v] = int16_t(-amplitude);
    }
    return t;
}();

// The largest output of an operator, and of the noise (attenuation 0 x 2):
// four of them summed stay within 16 bits, so a channel's sum is never clamped.
constexpr int32_t largest_output = [] {
    int32_t most = 0;
    for (int16_t v : volume_table)
        most = v > most ? v : (-v > most ? -v : most);
    return most;
}();
constexpr int32_t largest_noise = 0x3FF * 2;
static_assert(3 * largest_output + (largest_output > largest_noise ? largest_output : largest_noise) <= 32767);

// The whole wave by the 10 bits of phase: the quarter wave's entry, mirrored
// by phase bit 8, moved to the volume table's negative half for phase bit 9.
constexpr auto wave_table = [] {
    std::array<uint16_t, 1024> t{};
    for (uint32_t p = 0; p < 1024; ++p) {
        uint32_t i = (p & 0x100) ? (~p & 0xFF) : (p & 0xFF);
        t[p] = uint16_t(ym2151_sine_table[i] + ((p & 0x200) ? negative_half : 0));
    }
    return t;
}();

// The phases and steps are kept shifted left by this: a phase's top 10 bits
// (10-19) then lie in bits 16-25, read without a shift, and the sum's bits
// 0-25 stay what they would be unshifted.
constexpr uint32_t phase_shift = 6;

constexpr int32_t dt2_deltas[4] = {0, 384, 500, 608};

// Per algorithm: the inputs of operators 2, 3 and 4 (0 nothing, 1 O1, 2 O2,
// 3 O3, 5 O1 + O2, 6 O1 + O3, 7 O2 + O3) and which of O1, O2, O3 (bits 0-2)
// are added to O4.
struct algorithm_row {
    uint8_t input[3];
    uint8_t sum_flags;
};
constexpr algorithm_row algorithms[8] = {
    {{1, 2, 3}, 0}, {{0, 5, 3}, 0}, {{0, 2, 6}, 0}, {{1, 0, 7}, 0},
    {{1, 0, 3}, 2}, {{1, 1, 1}, 6}, {{1, 0, 0}, 6}, {{0, 0, 0}, 7},
};

constexpr uint8_t dt1_table[32][4] = {
    {0, 0, 1, 2},  {0, 0, 1, 2},  {0, 0, 1, 2},   {0, 0, 1, 2},   {0, 1, 2, 2},   {0, 1, 2, 3},
    {0, 1, 2, 3},  {0, 1, 2, 3},  {0, 1, 2, 4},   {0, 1, 3, 4},   {0, 1, 3, 4},   {0, 1, 3, 5},
    {0, 2, 4, 5},  {0, 2, 4, 6},  {0, 2, 4, 6},   {0, 2, 5, 7},   {0, 2, 5, 8},   {0, 3, 6, 8},
    {0, 3, 6, 9},  {0, 3, 7, 10}, {0, 4, 8, 11},  {0, 4, 8, 12},  {0, 4, 9, 13},  {0, 5, 10, 14},
    {0, 5, 11, 16}, {0, 6, 12, 17}, {0, 6, 13, 19}, {0, 7, 14, 20}, {0, 8, 16, 22}, {0, 8, 16, 22},
    {0, 8, 16, 22}, {0, 8, 16, 22},
};

// Eight 4-bit envelope increments a rate, increment k in bits 4k-4k+3.
constexpr auto envelope_increments = [] {
    constexpr uint32_t middle[4] = {0x10101010, 0x10111010, 0x11101110, 0x11111110};
    constexpr uint32_t high[12] = {0x11111111, 0x21112111, 0x21212121, 0x22212221,
                                   0x22222222, 0x42224222, 0x42424242, 0x44424442,
                                   0x44444444, 0x84448444, 0x84848484, 0x88848884};
    std::array<uint32_t, 64> t{};
    for (int r = 0; r < 64; ++r) {
        uint32_t row;
        if (r < 2)
            row = 0;
        else if (r < 6)
            row = 0x10101010;
        else if (r < 8)
            row = 0x11101110;
        else if (r < 48)
            row = middle[(r - 8) & 3];
        else if (r < 60)
            row = high[r - 48];
        else
            row = 0x88888888;
        t[r] = row;
    }
    return t;
}();

void build_lfo_waveforms()
{
    for (int i = 0; i < 256; ++i) {
        // Sawtooth.
        uint8_t am = uint8_t(255 - i);
        uint8_t pm = uint8_t(i);
        ym2151.lfo_waveforms[0][i] = int16_t(uint16_t(am | pm << 8));
        // Square.
        am = (i & 0x80) ? 0 : 255;
        pm = uint8_t(am ^ 0x80);
        ym2151.lfo_waveforms[1][i] = int16_t(uint16_t(am | pm << 8));
        // Triangle.
        am = (i & 0x80) ? uint8_t(2 * i) : uint8_t(2 * (255 - i));
        pm = (i & 0x40) ? am : uint8_t(~am);
        ym2151.lfo_waveforms[2][i] = int16_t(uint16_t(am | pm << 8));
        // Noise: filled while running.
        ym2151.lfo_waveforms[3][i] = 0;
    }
}

// The slot of channel c's operator k in computing order (M1, C1, M2, C2).
constexpr int slot_of(int c, int k) { return c + 8 * ((k & 1) * 2 + (k >> 1)); }
static_assert(slot_of(3, 0) == 3 && slot_of(3, 1) == 19 && slot_of(3, 2) == 11 && slot_of(3, 3) == 27);

uint32_t compute_phase_step(const ym2151_operator& op, int32_t pm)
{
    int32_t delta = dt2_deltas[op.dt2];
    if (op.pms != 0) {
        if (op.pms < 6)
            delta += pm >> (6 - op.pms);
        else
            delta += pm * (1 << (op.pms - 5));
    }
    uint32_t bf = op.block_freq;
    // The key code's four note codes an octave hold twelve semitones: squeeze
    // out the gaps.
    int32_t f = int32_t(bf & 0x3C0) - int32_t((bf >> 2) & 0xC0) + int32_t(bf & 0x3F) + delta;
    int32_t block = int32_t((bf >> 10) & 7);
    if (f < 0) {
        if (block == 0)
            return uint32_t((op.detune + 324) * int32_t(op.multiple) / 2);
        f += 768;
        block -= 1;
    } else if (f >= 768) {
        f -= 768;
        block += 1;
        if (f >= 768) {
            f -= 768;
            block += 1;
        }
        if (block > 7)
            return uint32_t((op.detune + 82976) * int32_t(op.multiple) / 2);
    }
    int32_t base = int32_t(ym2151_phase_steps[f] >> (7 - block));
    return uint32_t(op.detune + base) * op.multiple / 2;
}

void compute_operator(int channel, int slot)
{
    ym2151_operator& op = ym2151.operators[slot];
    const uint8_t* regs = ym2151.regs;
    op.block_freq = ym2151_key_code(regs, channel) << 6 | ym2151_key_fraction(regs, channel);
    uint32_t keycode = op.block_freq >> 8;

    uint32_t dt1 = ym2151_dt1(regs, slot);
    op.detune = dt1_table[keycode][dt1 & 3];
    if (dt1 & 4)
        op.detune = -op.detune;
    uint32_t mul = ym2151_mul(regs, slot);
    op.multiple = mul ? mul * 2u : 1u;

    op.dt2 = uint8_t(ym2151_dt2(regs, slot));
    op.pms = uint8_t(ym2151_pms(regs, channel));
    op.am_enabled = ym2151_am_enabled(regs, slot);
    const uint32_t ams = ym2151_ams(regs, channel);
    ym2151.am_scales[slot] = uint16_t(op.am_enabled && ams ? 1u << (ams - 1) : 0u);
    if (ym2151_pmd(regs) && op.pms)
        op.phase_step = 1;
    else
        op.phase_step = compute_phase_step(op, 0);

    op.total_level = ym2151_tl(regs, slot) * 8;
    ym2151.levels[slot] = uint16_t(op.env_attenuation + op.total_level);
    uint32_t d1l = ym2151_d1l(regs, slot);
    op.eg_sustain = d1l * 32 + (d1l == 15 ? 0x200 : 0);

    uint32_t ks = keycode >> (3 - ym2151_ks(regs, slot));
    auto rate = [ks](uint32_t r) -> uint8_t {
        if (r == 0)
            return 0;
        uint32_t v = 2 * r + ks;
        return uint8_t(v < 63 ? v : 63);
    };
    op.eg_rate[ym2151_attack] = rate(ym2151_ar(regs, slot));
    op.eg_rate[ym2151_decay] = rate(ym2151_d1r(regs, slot));
    op.eg_rate[ym2151_sustain] = rate(ym2151_d2r(regs, slot));
    uint32_t rr = ym2151_rr(regs, slot) * 4 + 2 + ks;
    op.eg_rate[ym2151_release] = uint8_t(rr < 63 ? rr : 63);
}

// A phase's top bits, the operator's position in the wave: the 16 bits of the
// kept phase's high half, of which the wave takes the low 10.
[[gnu::always_inline]] inline uint32_t phase_top(int slot) { return uint16_t(ym2151.phases[slot] >> 16); }

// An operator's output at phase input p (10 bits).
[[gnu::always_inline]] inline int32_t operator_at(int slot, uint32_t p)
{
    return volume_table[uint32_t(wave_table[p]) + uint32_t(ym2151.volume_offsets[slot])];
}

// An operator's output with its phase moved by the modulation.
[[gnu::always_inline]] inline int32_t operator_output(int slot, int32_t modulation)
{
    return operator_at(slot, (phase_top(slot) + uint32_t(modulation)) & 0x3FF);
}

// Operator 1's phase inputs: the two last outputs' sum (within 16 bits), shifted
// right by 10 - FB as the high half of its product with the channel's scale.
void find_op1_phases()
{
    const ym2151_routing& r = ym2151.routing;
    for (int c = 0; c < 8; ++c) {
        const int16_t sum = int16_t(ym2151.feedback_old[c] + ym2151.feedback_new[c]);
        const int16_t mod = int16_t((int32_t(sum) * r.feedback_scale[c]) >> 16);
        ym2151.op1_phases[c] = uint16_t((phase_top(slot_of(c, 0)) + uint16_t(mod)) & 0x3FF);
    }
}

// Channel 7's operator 4 as noise, at its envelope and level with the
// modulation am.
int32_t noise_output(uint32_t am)
{
    const int slot = slot_of(7, 3);
    uint32_t a = ym2151.levels[slot] + am * ym2151.am_scales[slot];
    if (a > 1023)
        a = 1023;
    const int32_t o = int32_t((a ^ 0x3FF) * 2);
    return ym2151.noise_state ? -o : o;
}

// The value an operator's input index names (see algorithms).
template <int input>
[[gnu::always_inline]] inline int32_t input_value(int32_t o1, int32_t o2, int32_t o3)
{
    switch (input) {
    case 1: return o1;
    case 2: return o2;
    case 3: return o3;
    case 5: return o1 + o2;
    case 6: return o1 + o3;
    case 7: return o2 + o3;
    default: return 0;
    }
}

// Channel c's output through its algorithm's routing, with operator 4 giving
// noise where noise is on; operator 1's output is kept for the feedback.
template <int c, int algorithm, bool noise>
int32_t channel_sample(uint32_t am)
{
    constexpr algorithm_row alg = algorithms[algorithm];
    const int32_t o1 = operator_at(slot_of(c, 0), ym2151.op1_phases[c]);
    ym2151.op1_outputs[c] = int16_t(o1);
    const int32_t o2 = operator_output(slot_of(c, 1), input_value<alg.input[0]>(o1, 0, 0) >> 1);
    const int32_t o3 = operator_output(slot_of(c, 2), input_value<alg.input[1]>(o1, o2, 0) >> 1);
    int32_t result;
    if constexpr (noise)
        result = noise_output(am);
    else
        result = operator_output(slot_of(c, 3), input_value<alg.input[2]>(o1, o2, o3) >> 1);
    if constexpr ((alg.sum_flags & 1) != 0)
        result += o1;
    if constexpr ((alg.sum_flags & 2) != 0)
        result += o2;
    if constexpr ((alg.sum_flags & 4) != 0)
        result += o3;
    return result;
}

// A channel with no operator sounding: every operator's output is 0 (each is
// released at an attenuation from 0x380 on, beyond the silent one), and
// operator 1 keeps its last output.
int32_t silent_channel(uint32_t) { return 0; }

// The channel functions by channel (8: channel 7 with noise) and algorithm.
template <int c, bool noise>
constexpr ym2151_channel_sample algorithm_samples[8] = {
    channel_sample<c, 0, noise>, channel_sample<c, 1, noise>, channel_sample<c, 2, noise>,
    channel_sample<c, 3, noise>, channel_sample<c, 4, noise>, channel_sample<c, 5, noise>,
    channel_sample<c, 6, noise>, channel_sample<c, 7, noise>,
};
constexpr const ym2151_channel_sample* channel_samples[9] = {
    algorithm_samples<0, false>, algorithm_samples<1, false>, algorithm_samples<2, false>,
    algorithm_samples<3, false>, algorithm_samples<4, false>, algorithm_samples<5, false>,
    algorithm_samples<6, false>, algorithm_samples<7, false>, algorithm_samples<7, true>,
};

// Recomputes a channel's operators and follows their keys; answers whether
// the channel sounds.
bool prepare_channel(int c)
{
    ym2151_routing& r = ym2151.routing;
    const uint8_t* regs = ym2151.regs;
    const uint32_t fb = ym2151_feedback(regs, c);
    auto mask = [](bool on) { return on ? int32_t(-1) : int32_t(0); };
    r.feedback_scale[c] = int16_t(fb ? 1 << (6 + fb) : 0);
    bool sounding = false;
    for (int k = 0; k < 4; ++k) {
        int slot = slot_of(c, k);
        compute_operator(c, slot);
        ym2151_operator& op = ym2151.operators[slot];
        uint8_t keyed = op.keyon_live != 0;
        if (keyed != op.key_state) {
            op.key_state = keyed;
            if (keyed) {
                if (op.env_state != ym2151_attack) {
                    op.env_state = ym2151_attack;
                    ym2151.phases[slot] = 0;
                    if (op.eg_rate[ym2151_attack] >= 62) {
                        op.env_attenuation = 0;
                        ym2151.levels[slot] = uint16_t(op.total_level);
                    }
                }
            } else if (op.env_state != ym2151_release) {
                op.env_state = ym2151_release;
            }
        }
        op.keyon_live &= uint8_t(~4);
        if (!(op.env_state == ym2151_release && op.env_attenuation >= 0x380))
            sounding = true;
    }
    r.sample[c] = sounding ? channel_samples[c == 7 && ym2151_noise_enabled(regs) ? 8 : c][ym2151_algorithm(regs, c)]
                           : silent_channel;
    r.left[c] = mask(ym2151_left_on(regs, c));
    r.right[c] = mask(ym2151_right_on(regs, c));
    return sounding;
}

// The fewest trailing zeros in the envelope clock's count n at which an
// operator's envelope can change (see clock_envelope): 0 while a change of
// state is due, never while released and silent or at a rate that never
// moves (0 and 1); else a rate moves at the counts whose low 11 - rate / 4
// bits are 0. It holds until the envelope is next clocked or prepared, since
// nothing else changes its state, level or rates.
constexpr uint8_t envelope_never = 127;
uint8_t envelope_wait(const ym2151_operator& op)
{
    if ((op.env_state == ym2151_attack && op.env_attenuation == 0) ||
        (op.env_state == ym2151_decay && op.env_attenuation >= op.eg_sustain))
        return 0;
    if (op.env_state == ym2151_release && op.env_attenuation >= 0x3FF)
        return envelope_never;
    uint32_t r = op.eg_rate[op.env_state];
    if (r < 2)
        return envelope_never;
    uint32_t shift = r >> 2;
    return uint8_t(shift >= 11 ? 0 : 11 - shift);
}

void clock_envelope(int slot, uint32_t n)
{
    ym2151_operator& op = ym2151.operators[slot];
    if (op.env_state == ym2151_attack && op.env_attenuation == 0)
        op.env_state = ym2151_decay;
    if (op.env_state == ym2151_decay && op.env_attenuation >= op.eg_sustain)
        op.env_state = ym2151_sustain;
    // Released and silent, or at a rate that never moves (rates 0 and 1),
    // the envelope stays as it is until a prepare changes its rates, state or
    // level: no change of state is left due here, since the attack has not
    // reached 0 and the decay not its sustain level.
    if (op.env_state == ym2151_release && op.env_attenuation >= 0x3FF)
        return;
    uint32_t r = op.eg_rate[op.env_state];
    if (r < 2)
        return;
    uint32_t shift = r >> 2;
    uint32_t m = n << shift;
    if (m & 0x7FF)
        return;
    uint32_t k = (m >> (shift > 11 ? shift : 11)) & 7;
    int32_t inc = int32_t((envelope_increments[r] >> (4 * k)) & 0xF);
    if (op.env_state == ym2151_attack) {
        if (r < 62) {
            int32_t a = op.env_attenuation;
            op.env_attenuation = uint16_t(a + ((-(a + 1) * inc) >> 4));
        }
    } else {
        uint32_t a = op.env_attenuation + uint32_t(inc);
        op.env_attenuation = uint16_t(a < 0x3FF ? a : 0x3FF);
    }
    ym2151.levels[slot] = uint16_t(op.env_attenuation + op.total_level);
}

// The slots whose envelope_wait is at most tz, one bit each.
uint32_t envelopes_due(uint32_t tz)
{
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi8(char(tz + 1));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ym2151.envelope_waits));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ym2151.envelope_waits + 16));
    return uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(low, limit))) |
           uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(high, limit))) << 16;
#else
    uint32_t due = 0;
    for (int slot = 0; slot < 32; ++slot)
        if (ym2151.envelope_waits[slot] <= tz)
            due |= 1u << slot;
    return due;
#endif
}

// One clock of the envelopes (count n). Each operator's envelope depends on
// nothing but itself; one whose wait the count's trailing zeros do not reach
// would neither move nor change state, so only the others are clocked.
void clock_envelopes(uint32_t n)
{
    const uint32_t tz = n ? uint32_t(__builtin_ctz(n)) : 32;
    for (uint32_t due = envelopes_due(tz); due != 0; due &= due - 1) {
        const int slot = __builtin_ctz(due);
        clock_envelope(slot, n);
        ym2151.envelope_waits[slot] = envelope_wait(ym2151.operators[slot]);
    }
}

// Noise twice a sample, then the LFO; returns the LFO's waveform word (the
// amplitude modulation in the low byte, the pitch modulation in the high one).
uint16_t clock_noise_and_lfo()
{
    uint32_t limit = ym2151_noise_frequency(ym2151.regs) ^ 0x1Fu;
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i) {
        uint32_t x = ym2151.noise_lfsr << 1;
        x |= 1u ^ ((x >> 17) & 1u) ^ ((x >> 14) & 1u);
        ym2151.noise_lfsr = x;
        if (ym2151.noise_counter >= limit) {
            ym2151.noise_counter = 0;
            ym2151.noise_state = uint8_t((x >> 17) & 1);
        } else {
            ym2151.noise_counter++;
        }
    }
    const uint8_t* regs = ym2151.regs;
    ym2151.lfo_counter += (0x10u | ym2151_lfo_fraction(regs)) << ym2151_lfo_octave(regs);
    if (ym2151_lfo_reset(regs))
        ym2151.lfo_counter = 0;
    uint32_t l = (ym2151.lfo_counter >> 22) & 0xFF;
    uint32_t b = (ym2151.noise_lfsr >> 17) & 0xFF;
    ym2151.lfo_waveforms[3][(l + 1) & 0xFF] = int16_t(uint16_t(b * 257));
    uint16_t w = uint16_t(ym2151.lfo_waveforms[ym2151_lfo_waveform(regs)][l]);
    ym2151.lfo_am = uint8_t((ym2151_amd(regs) * (w & 0xFFu)) >> 7);
    return w;
}

// The raw pitch-modulation value of the LFO's waveform word.
int32_t lfo_pitch_modulation(uint16_t w) { return (int32_t(ym2151_pmd(ym2151.regs)) * int32_t(int8_t(w >> 8))) >> 7; }

// The counters, the noise, the LFO and the channels' feedback: what a sample
// clocks whether or not an operator sounds.
inline void clock_counters_and_lfo()
{
    ym2151.env_counter++;
    if ((ym2151.env_counter & 3) == 3)
        ym2151.env_counter++;
    const uint16_t lfo = clock_noise_and_lfo();
    // The pitch modulation is worked out only where some step follows it.
    if (ym2151.pm_in_force) {
        const int32_t pm = lfo_pitch_modulation(lfo);
        if (pm != ym2151.last_pm) {
            ym2151.last_pm = pm;
            for (int slot = 0; slot < 32; ++slot)
                if (ym2151.operators[slot].phase_step == 1)
                    ym2151.steps[slot] = compute_phase_step(ym2151.operators[slot], pm) << phase_shift;
        }
    }
    std::memcpy(ym2151.feedback_old, ym2151.feedback_new, sizeof ym2151.feedback_old);
    std::memcpy(ym2151.feedback_new, ym2151.op1_outputs, sizeof ym2151.feedback_new);
}

void clock_chip()
{
    ym2151.sample_count++;
    if (ym2151.modified_channels != 0 || ym2151.prepare_count++ > 4095) {
        for (int c = 0; c < 8; ++c)
            prepare_channel(c);
        ym2151.modified_channels = 0;
        ym2151.prepare_count = 0;
        ym2151.pm_in_force = 0;
        ym2151.last_pm = INT32_MIN;
        ym2151.all_idle = 1;
        for (int slot = 0; slot < 32; ++slot) {
            const ym2151_operator& op = ym2151.operators[slot];
            ym2151.steps[slot] = op.phase_step << phase_shift;
            if (op.phase_step == 1)
                ym2151.pm_in_force = 1;
            ym2151.envelope_waits[slot] = envelope_wait(op);
            if (op.env_state != ym2151_release || op.env_attenuation < 0x3FF)
                ym2151.all_idle = 0;
        }
    }
    clock_counters_and_lfo();
    // A released, silent operator stays so until a key-on, which happens
    // only in a prepare and restarts its phase: while all are, neither their
    // envelopes nor their phases need stepping.
    if (ym2151.all_idle)
        return;
    if ((ym2151.env_counter & 3) == 0)
        clock_envelopes(ym2151.env_counter >> 2);
    for (int slot = 0; slot < 32; ++slot)
        ym2151.phases[slot] += ym2151.steps[slot];
}

// Every operator's offset in the volume table for this sample: its level
// with the LFO's amplitude modulation am, held at the silent attenuation.
void find_volume_offsets(uint32_t am)
{
    // Within 15 bits: a level is at most 1023 + 127 x 8, the modulation
    // 255 x 4.
#if defined(__SSE2__)
    const __m128i modulation = _mm_set1_epi16(int16_t(am));
    const __m128i silent = _mm_set1_epi16(int16_t(silent_attenuation));
    for (int slot = 0; slot < 32; slot += 8) {
        const __m128i level = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ym2151.levels + slot));
        const __m128i scale = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ym2151.am_scales + slot));
        const __m128i a = _mm_min_epi16(_mm_add_epi16(level, _mm_mullo_epi16(scale, modulation)), silent);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ym2151.volume_offsets + slot), _mm_slli_epi16(a, 2));
    }
#else
    for (int slot = 0; slot < 32; ++slot) {
        const uint32_t a = ym2151.levels[slot] + am * ym2151.am_scales[slot];
        ym2151.volume_offsets[slot] = uint16_t((a < silent_attenuation ? a : silent_attenuation) << 2);
    }
#endif
}

// The floating-point DAC: a 3-bit exponent over a 10-bit mantissa.
int16_t dac(int32_t v)
{
    if (v < -32768)
        return -32768;
    if (v > 32767)
        return 32767;
    uint32_t m = uint32_t(v ^ (v >> 31)) << 17;
    int zeros = m ? __builtin_clz(m) : 32;
    int e = 7 - zeros;
    if (e < 1)
        e = 1;
    return int16_t(v & ~((1 << (e - 1)) - 1));
}

void start_timer(int timer)
{
    int64_t clocks;
    if (timer == 0)
        clocks = (1024 - ym2151_timer_a(ym2151.regs)) * 64;
    else
        clocks = ((256 - int64_t(ym2151_timer_b(ym2151.regs))) * 16 - (ym2151.sample_count & 15)) * 64;
    if (ym2151.timer_callback)
        ym2151.timer_callback(ym2151.callback_context, timer, clocks);
    ym2151.timer_running[timer] = 1;
}

void stop_timer(int timer)
{
    if (ym2151.timer_callback)
        ym2151.timer_callback(ym2151.callback_context, timer, -1);
    ym2151.timer_running[timer] = 0;
}

void write_timer_control(uint8_t v)
{
    ym2151.regs[ym2151_reg_timer_control] = v;
    ym2151.modified_channels = 0xFF;
    if (v & ym2151_reset_flag_a)
        ym2151.status &= uint8_t(~1);
    if (v & ym2151_reset_flag_b)
        ym2151.status &= uint8_t(~2);
    if (!(v & ym2151_load_timer_b))
        stop_timer(1);
    else if (!ym2151.timer_running[1])
        start_timer(1);
    if (!(v & ym2151_load_timer_a))
        stop_timer(0);
    else if (!ym2151.timer_running[0])
        start_timer(0);
}

} // namespace

void ym2151_set_callbacks(ym2151_timer_callback timer, ym2151_busy_end_callback busy_end,
                          ym2151_busy_test_callback busy_test, void* context)
{
    ym2151.timer_callback = timer;
    ym2151.busy_end_callback = busy_end;
    ym2151.busy_test_callback = busy_test;
    ym2151.callback_context = context;
}

void ym2151_reset()
{
    ym2151_timer_callback timer = ym2151.timer_callback;
    ym2151_busy_end_callback busy_end = ym2151.busy_end_callback;
    ym2151_busy_test_callback busy_test = ym2151.busy_test_callback;
    void* context = ym2151.callback_context;
    std::memset(&ym2151, 0, sizeof ym2151);
    ym2151_set_callbacks(timer, busy_end, busy_test, context);

    ym2151.noise_lfsr = 1;
    build_lfo_waveforms();
    ym2151.modified_channels = 0xFF;
    ym2151.status = 0;
    for (int c = 0; c < 8; ++c)
        ym2151.regs[ym2151_reg_channel_control + c] = 0xC0; // both outputs on
    write_timer_control(0);
    for (int slot = 0; slot < 32; ++slot) {
        ym2151_operator& op = ym2151.operators[slot];
        op.keyon_live = 0;
        op.env_attenuation = 0x3FF;
        op.env_state = ym2151_release;
        op.key_state = 0;
        ym2151.levels[slot] = 0x3FF;
    }
}

void ym2151_write(int port, uint8_t value)
{
    if (!(port & 1)) {
        ym2151.address = value;
        return;
    }
    uint8_t r = ym2151.address;
    if (r == ym2151_reg_timer_control) {
        write_timer_control(value);
    } else {
        ym2151.modified_channels = 0xFF;
        if (r == ym2151_reg_amd)
            ym2151.regs[(value & 0x80) ? ym2151_reg_pmd : ym2151_reg_amd] = value;
        else if (r != ym2151_reg_pmd)
            ym2151.regs[r] = value;
        if (r == ym2151_reg_key_on) {
            const int c = ym2151_key_on_channel(value);
            for (int k = 0; k < 4; ++k) {
                ym2151_operator& op = ym2151.operators[slot_of(c, k)];
                op.keyon_live = uint8_t((op.keyon_live & ~1) | ym2151_key_on_operator(value, k));
            }
        }
    }
    if (ym2151.busy_end_callback)
        ym2151.busy_end_callback(ym2151.callback_context, 64);
}

uint8_t ym2151_read_status(int port)
{
    if (!(port & 1))
        return 0xFF;
    uint8_t v = ym2151.status & 0x7F;
    if (ym2151.busy_test_callback && ym2151.busy_test_callback(ym2151.callback_context))
        v |= 0x80;
    return v;
}

void ym2151_timer_expired(int timer)
{
    if (timer != 0 && timer != 1)
        return;
    if (timer == 0) {
        if (ym2151_timer_control(ym2151.regs) & ym2151_flag_a_enabled)
            ym2151.status |= 1;
        if (ym2151_timer_control(ym2151.regs) & ym2151_csm) {
            for (ym2151_operator& op : ym2151.operators)
                op.keyon_live |= 4;
            ym2151.modified_channels = 0xFF;
        }
    } else if (ym2151_timer_control(ym2151.regs) & ym2151_flag_b_enabled) {
        ym2151.status |= 2;
    }
    int64_t clocks;
    if (timer == 0)
        clocks = (1024 - ym2151_timer_a(ym2151.regs)) * 64;
    else
        clocks = (256 - int64_t(ym2151_timer_b(ym2151.regs))) * 16 * 64;
    if (ym2151.timer_callback)
        ym2151.timer_callback(ym2151.callback_context, timer, clocks);
    ym2151.timer_running[timer] = 1;
}

namespace {

// A sample with some operator sounding or a prepare due: the whole chip.
[[gnu::noinline]] void sample_chip(int16_t out[2])
{
    clock_chip();
    const uint32_t am = ym2151.lfo_am;
    find_volume_offsets(am);
    find_op1_phases();
    const ym2151_routing& r = ym2151.routing;
    int32_t left = 0;
    int32_t right = 0;
#pragma GCC unroll 8
    for (int c = 0; c < 8; ++c) {
        const int32_t result = r.sample[c](am);
        left += result & r.left[c];
        right += result & r.right[c];
    }
    out[0] = dac(left);
    out[1] = dac(right);
}

} // namespace

void ym2151_sample(int16_t out[2])
{
    // Every operator released and silent, and no prepare due (no register
    // written, the periodic one not yet): clock_chip would change only the
    // counters, the noise, the LFO and the feedback, and no channel sounds,
    // so both sides give the DAC's 0. A short path, without the whole chip's
    // set-up, for the long stretches of silence.
    if (ym2151.all_idle && ym2151.modified_channels == 0 && ym2151.prepare_count <= 4095) {
        ym2151.sample_count++;
        ym2151.prepare_count++;
        clock_counters_and_lfo();
        out[0] = 0;
        out[1] = 0;
        return;
    }
    sample_chip(out);
}
