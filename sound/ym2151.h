// A model of the board's YM2151 FM synthesiser: 8 channels of 4 operators,
// an LFO, a noise generator and two timers, clocked at 3,579,545 Hz and giving
// one stereo sample every 64 chip clocks. It keeps no time of its own: the
// host tells it when a timer expires and asks it for samples, and it tells the
// host through three callbacks when its timers run and how long it stays busy.
#pragma once

#include <cstdint>

// The register file, bit by bit. Registers 0x20-0x3F hold one byte a
// channel (c = 0-7); registers 0x40-0xFF one byte an operator slot
// (s = channel + 8 x row, rows M1, M2, C1, C2).
//   0x01          bit 1: LFO reset (held at phase 0 while set)
//   0x08          bits 0-2: channel; bits 3-6: key-on of operators M1, C1, M2, C2
//   0x0F          bit 7: noise on channel 7's C2; bits 0-4: noise frequency
//   0x10, 0x11    timer A: 8 high bits, 2 low bits (0x11 bits 0-1)
//   0x12          timer B
//   0x14          timer control: bit 7 CSM; bits 5, 4 reset flags B, A;
//                 bits 3, 2 flags B, A enabled; bits 1, 0 timers B, A loaded
//   0x18          LFO frequency: bits 4-7 octave, bits 0-3 fraction
//   0x19          written with bit 7 clear: AMD; with bit 7 set: PMD, kept at 0x1A
//   0x1B          bits 0-1: LFO waveform (saw, square, triangle, noise)
//   0x20 + c      bit 7 right, bit 6 left, bits 3-5 feedback, bits 0-2 algorithm
//   0x28 + c      key code: bits 4-6 octave, bits 0-3 note
//   0x30 + c      key fraction: bits 2-7
//   0x38 + c      bits 4-6 PMS, bits 0-1 AMS
//   0x40 + s      bits 4-6 DT1, bits 0-3 MUL
//   0x60 + s      bits 0-6 TL
//   0x80 + s      bits 6-7 KS, bits 0-4 AR
//   0xA0 + s      bit 7 AMS-enable, bits 0-4 D1R
//   0xC0 + s      bits 6-7 DT2, bits 0-4 D2R
//   0xE0 + s      bits 4-7 D1L, bits 0-3 RR
enum ym2151_register_numbers : uint8_t {
    ym2151_reg_test = 0x01,
    ym2151_reg_key_on = 0x08,
    ym2151_reg_noise = 0x0F,
    ym2151_reg_timer_a_high = 0x10,
    ym2151_reg_timer_a_low = 0x11,
    ym2151_reg_timer_b = 0x12,
    ym2151_reg_timer_control = 0x14,
    ym2151_reg_lfo_frequency = 0x18,
    ym2151_reg_amd = 0x19,
    ym2151_reg_pmd = 0x1A,
    ym2151_reg_lfo_waveform = 0x1B,
    ym2151_reg_channel_control = 0x20,
    ym2151_reg_key_code = 0x28,
    ym2151_reg_key_fraction = 0x30,
    ym2151_reg_sensitivity = 0x38,
    ym2151_reg_dt1_mul = 0x40,
    ym2151_reg_total_level = 0x60,
    ym2151_reg_ks_ar = 0x80,
    ym2151_reg_ame_d1r = 0xA0,
    ym2151_reg_dt2_d2r = 0xC0,
    ym2151_reg_d1l_rr = 0xE0,
};

// Timer control bits (register 0x14).
enum ym2151_timer_control_bits : uint8_t {
    ym2151_load_timer_a = 0x01,
    ym2151_load_timer_b = 0x02,
    ym2151_flag_a_enabled = 0x04,
    ym2151_flag_b_enabled = 0x08,
    ym2151_reset_flag_a = 0x10,
    ym2151_reset_flag_b = 0x20,
    ym2151_csm = 0x80,
};

// Field readers over a register file.
constexpr bool ym2151_lfo_reset(const uint8_t* regs) { return (regs[ym2151_reg_test] & 2) != 0; }
constexpr int ym2151_key_on_channel(uint8_t key_on) { return key_on & 7; }
// Key-on bit of operator k (computing order M1, C1, M2, C2).
constexpr uint8_t ym2151_key_on_operator(uint8_t key_on, int k) { return (key_on >> (3 + k)) & 1; }
constexpr bool ym2151_noise_enabled(const uint8_t* regs) { return (regs[ym2151_reg_noise] & 0x80) != 0; }
constexpr uint32_t ym2151_noise_frequency(const uint8_t* regs) { return regs[ym2151_reg_noise] & 0x1Fu; }
constexpr uint32_t ym2151_timer_a(const uint8_t* regs)
{
    return regs[ym2151_reg_timer_a_high] * 4u + (regs[ym2151_reg_timer_a_low] & 3u);
}
constexpr uint32_t ym2151_timer_b(const uint8_t* regs) { return regs[ym2151_reg_timer_b]; }
constexpr uint8_t ym2151_timer_control(const uint8_t* regs) { return regs[ym2151_reg_timer_control]; }
constexpr uint32_t ym2151_lfo_octave(const uint8_t* regs) { return regs[ym2151_reg_lfo_frequency] >> 4; }
constexpr uint32_t ym2151_lfo_fraction(const uint8_t* regs) { return regs[ym2151_reg_lfo_frequency] & 0xFu; }
constexpr uint32_t ym2151_amd(const uint8_t* regs) { return regs[ym2151_reg_amd] & 0x7Fu; }
constexpr uint32_t ym2151_pmd(const uint8_t* regs) { return regs[ym2151_reg_pmd] & 0x7Fu; }
constexpr uint32_t ym2151_lfo_waveform(const uint8_t* regs) { return regs[ym2151_reg_lfo_waveform] & 3u; }

constexpr bool ym2151_right_on(const uint8_t* regs, int c) { return (regs[ym2151_reg_channel_control + c] & 0x80) != 0; }
constexpr bool ym2151_left_on(const uint8_t* regs, int c) { return (regs[ym2151_reg_channel_control + c] & 0x40) != 0; }
constexpr uint32_t ym2151_feedback(const uint8_t* regs, int c) { return (regs[ym2151_reg_channel_control + c] >> 3) & 7u; }
constexpr uint32_t ym2151_algorithm(const uint8_t* regs, int c) { return regs[ym2151_reg_channel_control + c] & 7u; }
constexpr uint32_t ym2151_key_code(const uint8_t* regs, int c) { return regs[ym2151_reg_key_code + c] & 0x7Fu; }
constexpr uint32_t ym2151_key_fraction(const uint8_t* regs, int c) { return regs[ym2151_reg_key_fraction + c] >> 2; }
constexpr uint32_t ym2151_pms(const uint8_t* regs, int c) { return (regs[ym2151_reg_sensitivity + c] >> 4) & 7u; }
constexpr uint32_t ym2151_ams(const uint8_t* regs, int c) { return regs[ym2151_reg_sensitivity + c] & 3u; }

constexpr uint32_t ym2151_dt1(const uint8_t* regs, int s) { return (regs[ym2151_reg_dt1_mul + s] >> 4) & 7u; }
constexpr uint32_t ym2151_mul(const uint8_t* regs, int s) { return regs[ym2151_reg_dt1_mul + s] & 0xFu; }
constexpr uint32_t ym2151_tl(const uint8_t* regs, int s) { return regs[ym2151_reg_total_level + s] & 0x7Fu; }
constexpr uint32_t ym2151_ks(const uint8_t* regs, int s) { return regs[ym2151_reg_ks_ar + s] >> 6; }
constexpr uint32_t ym2151_ar(const uint8_t* regs, int s) { return regs[ym2151_reg_ks_ar + s] & 0x1Fu; }
constexpr bool ym2151_am_enabled(const uint8_t* regs, int s) { return (regs[ym2151_reg_ame_d1r + s] & 0x80) != 0; }
constexpr uint32_t ym2151_d1r(const uint8_t* regs, int s) { return regs[ym2151_reg_ame_d1r + s] & 0x1Fu; }
constexpr uint32_t ym2151_dt2(const uint8_t* regs, int s) { return regs[ym2151_reg_dt2_d2r + s] >> 6; }
constexpr uint32_t ym2151_d2r(const uint8_t* regs, int s) { return regs[ym2151_reg_dt2_d2r + s] & 0x1Fu; }
constexpr uint32_t ym2151_d1l(const uint8_t* regs, int s) { return regs[ym2151_reg_d1l_rr + s] >> 4; }
constexpr uint32_t ym2151_rr(const uint8_t* regs, int s) { return regs[ym2151_reg_d1l_rr + s] & 0xFu; }

// Host callbacks. The timer callback gets a period in chip clocks, or -1 to
// stop the timer.
using ym2151_timer_callback = void (*)(void* context, int timer, int64_t clocks);
using ym2151_busy_end_callback = void (*)(void* context, int64_t clocks);
using ym2151_busy_test_callback = bool (*)(void* context);

enum ym2151_envelope_states : uint8_t {
    ym2151_attack = 0,
    ym2151_decay = 1,
    ym2151_sustain = 2,
    ym2151_release = 3,
};

// An operator's phase, step, level and envelope clock are kept by slot in the
// record (phases, steps, levels, ...), where the per-sample passes over all 32
// are passes over arrays.
struct ym2151_operator {
    uint16_t env_attenuation; // 10 bits, 0 loudest, 0x3FF silent
    uint8_t env_state;
    uint8_t key_state;
    uint8_t keyon_live; // bit 0 key-on from register 0x08, bit 2 from CSM
    uint32_t block_freq;
    int32_t detune;
    uint32_t multiple;
    uint32_t phase_step; // 1: computed anew each sample (pitch modulation)
    uint32_t total_level;
    uint32_t eg_sustain;
    uint8_t eg_rate[4];
    // Cached register fields the per-sample pitch modulation needs.
    uint8_t dt2;
    uint8_t pms;
    uint8_t am_enabled;
};

// A channel's output for one sample, with the LFO's amplitude modulation am:
// its operators through its algorithm's routing.
using ym2151_channel_sample = int32_t (*)(uint32_t am);

// The channels' routing, cached by channel at each prepare (every register
// write forces one before the next sample).
struct ym2151_routing {
    // The channel's output: a function made for the channel, its algorithm
    // and channel 7's noise; one that gives 0 and leaves operator 1's last
    // output for a channel with no operator sounding.
    ym2151_channel_sample sample[8];
    // 2^(6 + FB), or 0 without feedback: the high half of the feedback sum
    // times this is the sum shifted right by 10 - FB.
    int16_t feedback_scale[8];
    int32_t left[8];  // all ones when the channel sounds on the left
    int32_t right[8]; // and on the right
};

struct ym2151_record {
    uint8_t regs[256];
    uint8_t address;
    uint8_t status;
    uint8_t timer_running[2];
    uint32_t sample_count;
    uint32_t env_counter;
    uint32_t prepare_count;
    uint32_t modified_channels;
    uint32_t active_channels;
    uint32_t lfo_counter;
    uint8_t pm_in_force; // some operator's step follows the LFO
    int32_t last_pm;     // the pitch modulation the steps in force were made for
    uint8_t all_idle;    // at the last prepare every operator was released and silent
    uint32_t noise_lfsr;
    uint8_t noise_counter;
    uint8_t noise_state;
    uint8_t lfo_am;
    int16_t lfo_waveforms[4][256];
    ym2151_operator operators[32];
    ym2151_routing routing;
    // By slot, what the per-sample passes read:
    // the phase, 10.10 fixed point, kept shifted left by 6 (so that its top
    // 10 bits open the word's high half; the bits shifted out never reach the
    // wave);
    uint32_t phases[32];
    // the step in force, shifted as the phases: phase_step, or the step for
    // the current pitch modulation where phase_step is 1;
    uint32_t steps[32];
    uint16_t levels[32]; // env_attenuation + total_level
    // the multiple of the LFO's amplitude modulation added to the level: 0
    // (no AM), 1, 2 or 4 by the channel's AMS;
    uint16_t am_scales[32];
    // this sample's level with the modulation, held at 832 (where every
    // operator is silent), times 4: the operator's offset in the volume table;
    uint16_t volume_offsets[32];
    // the fewest trailing zeros of the envelope clock's count at which the
    // envelope can move or change state (0: at every clock; 127: not before
    // the next prepare).
    uint8_t envelope_waits[32];
    // By channel, operator 1's outputs two samples ago, one sample ago, and
    // this sample's.
    int16_t feedback_old[8];
    int16_t feedback_new[8];
    int16_t op1_outputs[8];
    // This sample's phase input of each channel's operator 1: its phase with
    // the feedback, 10 bits.
    uint16_t op1_phases[8];

    ym2151_timer_callback timer_callback;
    ym2151_busy_end_callback busy_end_callback;
    ym2151_busy_test_callback busy_test_callback;
    void* callback_context;
};

extern ym2151_record ym2151;

// The octave of phase steps in 1/64 semitones, the step of the top block.
constexpr int ym2151_phase_step_count = 768;
extern const uint32_t ym2151_phase_steps[ym2151_phase_step_count];

// Installs the host callbacks (kept across resets).
void ym2151_set_callbacks(ym2151_timer_callback timer, ym2151_busy_end_callback busy_end,
                          ym2151_busy_test_callback busy_test, void* context);
void ym2151_reset();
// Port 0 selects a register, port 1 writes it.
void ym2151_write(int port, uint8_t value);
uint8_t ym2151_read_status(int port);
void ym2151_timer_expired(int timer);
// One stereo sample: out[0] left, out[1] right.
void ym2151_sample(int16_t out[2]);
