// Speed of the sound board's models: the YM2151 with all eight channels
// playing, the VP7330 with all four voices, and whole sound frames with the
// Z80 program running, each also as a multiple of real time (the thread's CPU
// time; each figure as the minimum, median and maximum of five measures).
#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>

#include "runtime/src/board.h"
#include "sound/sound_board.h"
#include "sound/vp7330.h"
#include "sound/ym2151.h"

namespace {

constexpr double output_rate = 3579545.0 / 64.0;
constexpr double frame_rate = 16000000.0 / double(frame_cycles);
// Each model figure is taken five times, a fifth of a second each, and
// printed as its minimum, median and maximum: one long measure on a shared
// machine hides how far the figures spread.
constexpr double measure_seconds = 0.2;
constexpr int measures = 5;

// The CPU time of this thread, so that other work on the machine does not
// count against the models.
double now()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void fm_register(uint8_t r, uint8_t v)
{
    ym2151_write(0, r);
    ym2151_write(1, v);
}

// Eight channels, each with its own algorithm, all four operators keyed and
// sustained; with pitch modulation every phase step is computed each sample.
void play_fm(bool lfo)
{
    for (int c = 0; c < 8; ++c) {
        for (int row = 0; row < 4; ++row) {
            int slot = c + 8 * row;
            fm_register(uint8_t(0x40 + slot), uint8_t(row + 1));
            fm_register(uint8_t(0x60 + slot), uint8_t(20 + 4 * row));
            fm_register(uint8_t(0x80 + slot), 0x1F);
            fm_register(uint8_t(0xA0 + slot), uint8_t((lfo ? 0x80 : 0) | 2));
            fm_register(uint8_t(0xC0 + slot), 0x00);
            fm_register(uint8_t(0xE0 + slot), 0x8F);
        }
        fm_register(uint8_t(0x20 + c), uint8_t(0xC0 | 5 << 3 | c));
        fm_register(uint8_t(0x28 + c), uint8_t(0x30 + 0x11 * c / 2));
        fm_register(uint8_t(0x38 + c), lfo ? 0x52 : 0x00);
        fm_register(0x08, uint8_t(0x78 | c));
    }
    if (lfo) {
        fm_register(0x18, 0xC0);
        fm_register(0x19, 0x40);
        fm_register(0x19, 0xC0);
        fm_register(0x1B, 2);
    }
}

// Eight channels playing short notes: every 1,024 samples the next channel
// keys off and on again, so envelopes attack, decay and release all the time.
void play_fm_notes()
{
    for (int c = 0; c < 8; ++c) {
        for (int row = 0; row < 4; ++row) {
            int slot = c + 8 * row;
            fm_register(uint8_t(0x40 + slot), uint8_t(row + 1));
            fm_register(uint8_t(0x60 + slot), uint8_t(16 + 6 * row));
            fm_register(uint8_t(0x80 + slot), uint8_t(0x14 + 2 * row));
            fm_register(uint8_t(0xA0 + slot), 0x0C);
            fm_register(uint8_t(0xC0 + slot), 0x06);
            fm_register(uint8_t(0xE0 + slot), 0x47);
        }
        fm_register(uint8_t(0x20 + c), uint8_t(0xC0 | 3 << 3 | c));
        fm_register(uint8_t(0x28 + c), uint8_t(0x30 + 0x11 * c / 2));
    }
}

void sample_fm_notes(int16_t out[2])
{
    static uint32_t count = 0;
    if ((count & 1023) == 0) {
        int c = int(count >> 10) & 7;
        fm_register(0x08, uint8_t(c));
        fm_register(0x08, uint8_t(0x78 | c));
    }
    ++count;
    ym2151_sample(out);
}

void set_up_fm(bool lfo)
{
    ym2151_set_callbacks(nullptr, nullptr, nullptr, nullptr);
    ym2151_reset();
    play_fm(lfo);
}

// Four looping voices at different pitches, two of them ADPCM.
void play_pcm()
{
    for (int v = 0; v < 4; ++v) {
        uint32_t base = 0x08 + 8 * uint32_t(v);
        uint16_t pitch = uint16_t(0x600 + 0x100 * v);
        vp7330_write(base + 0, uint8_t(pitch));
        vp7330_write(base + 1, uint8_t(pitch >> 8));
        vp7330_write(base + 2, 0xFF);
        vp7330_write(base + 3, 0x3F);
        vp7330_write(base + 4, 0x00);
        vp7330_write(base + 5, 0x00);
        vp7330_write(base + 6, uint8_t(v));
        vp7330_write(base + 7, 0x60);
    }
    vp7330_write(0x2A, 0xCF); // all loop, voices 2 and 3 ADPCM
    vp7330_write(0x2C, 2 | 6 << 3);
    vp7330_write(0x2D, 3 | 5 << 3);
    vp7330_write(0x2F, 2);
    vp7330_write(0x28, 0x0F);
}

volatile int32_t sink;

struct rate_spread {
    double least, median, most;
};

template <typename sample_function>
double samples_per_second_once(sample_function sample)
{
    int16_t out[2];
    int64_t count = 0;
    int32_t sum = 0;
    double start = now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 4096; ++i) {
            sample(out);
            sum += out[0] ^ out[1];
        }
        count += 4096;
        elapsed = now() - start;
    } while (elapsed < measure_seconds);
    sink = sum;
    return double(count) / elapsed;
}

template <typename sample_function>
rate_spread samples_per_second(sample_function sample)
{
    double rates[measures];
    for (double& rate : rates)
        rate = samples_per_second_once(sample);
    std::sort(rates, rates + measures);
    return {rates[0], rates[measures / 2], rates[measures - 1]};
}

void report(const char* what, const rate_spread& rate)
{
    std::printf("%-44s %12.0f samples a second, x real time: min %7.1f median %7.1f max %7.1f\n", what, rate.median,
                rate.least / output_rate, rate.median / output_rate, rate.most / output_rate);
}

// One measure of whole sound frames: seconds a frame.
double seconds_a_frame_once(uint64_t& values, uint64_t& frames)
{
    uint64_t frame = 0;
    double start = now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 16; ++i) {
            ++frame;
            board.cpu_time = (frames + frame) * frame_cycles;
            run_sound_frame(board.cpu_time);
            uint32_t count = 0;
            get_sound_output(&count);
            values += count;
        }
        elapsed = now() - start;
    } while (elapsed < measure_seconds);
    frames += frame;
    return elapsed / double(frame);
}

bool run_frames(const char* what, bool playing)
{
    reset_board();
    board.sound_rom_reader = nullptr;
    if (const char* message = reset_sound_board()) {
        std::printf("the sound board does not start: %s\n", message);
        return false;
    }
    connect_sound_board();
    if (playing) {
        play_fm(true);
        play_pcm();
    }
    uint64_t values = 0, frames = 0;
    double times[measures];
    for (double& time : times)
        time = seconds_a_frame_once(values, frames);
    std::sort(times, times + measures);
    const double median = times[measures / 2];
    std::printf("%-44s %12.1f microseconds a frame (min %.1f, max %.1f), x real time: min %7.1f median %7.1f max "
                "%7.1f (%llu samples in %llu frames)\n",
                what, median * 1e6, times[0] * 1e6, times[measures - 1] * 1e6,
                1.0 / (times[measures - 1] * frame_rate), 1.0 / (median * frame_rate), 1.0 / (times[0] * frame_rate),
                static_cast<unsigned long long>(values / 2), static_cast<unsigned long long>(frames));
    return true;
}

} // namespace

int main()
{
    set_up_fm(false);
    const rate_spread fm = samples_per_second(ym2151_sample);
    report("YM2151, 8 channels of 4 operators", fm);
    std::printf("goal: the YM2151's 8 channels at least 300 x real time: %.1f, %s\n", fm.median / output_rate,
                fm.median / output_rate >= 300.0 ? "met" : "not met");
    set_up_fm(true);
    report("YM2151, 8 channels with LFO AM and PM", samples_per_second(ym2151_sample));
    ym2151_reset();
    play_fm_notes();
    report("YM2151, 8 channels keyed on and off", samples_per_second(sample_fm_notes));
    vp7330_reset(sample_rom, sample_rom_size);
    for (uint32_t i = 0; i < sample_rom_size; ++i)
        sample_rom[i] = uint8_t((i * 37) ^ (i >> 3));
    play_pcm();
    report("VP7330, 4 voices (2 PCM, 2 ADPCM)", samples_per_second(vp7330_sample));

    // Whole frames: the stand-in Z80 program paces its passes on timer B
    // (polling the YM2151 as the board's program does), first with both chips
    // silent, then with both playing as above.
    for (uint32_t i = 0; i < sample_rom_size; ++i)
        sample_rom[i] = uint8_t((i * 37) ^ (i >> 3));
    if (!run_frames("Sound frame, chips silent", false) || !run_frames("Sound frame, both chips playing", true))
        return 1;
    return 0;
}
