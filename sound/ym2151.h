// A model of the board's YM2151 FM synthesiser: 8 channels of 4 operators,
// an LFO, a noise generator and two timers, clocked at 3,579,545 Hz and giving
// one stereo sample every 64 chip clocks. It keeps no time of its own: the
// host tells it when a timer expires and asks it for samples, and it tells the
// host through three callbacks when its timers run and how long it stays busy.
#pragma once

#include <cstdint>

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

struct ym2151_operator {
    uint32_t phase;           // 10.10 fixed point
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
    uint32_t am_mask; // all ones when the LFO's amplitude modulation applies
    // The step in force: phase_step, or the step for the current pitch
    // modulation where phase_step is 1.
    uint32_t step;
};

struct ym2151_channel {
    int16_t feedback[2]; // operator 1's outputs two samples and one sample ago
    int16_t op1_output;
    // Operators in computing order: M1, C1, M2, C2 (slots c, c+16, c+8, c+24).
    uint8_t slot[4];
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
    ym2151_channel channels[8];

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
