// Measurements of rendered sound for the sound tests, and the WAV
// writer through which a person can listen to what a test analysed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr double chip_sample_rate = 3579545.0 / 64.0;

// One channel of a signal.
using signal_samples = std::vector<double>;

// The amplitude of the frequency component at hz (Goertzel filter over the
// whole signal, normalised so that a sine of amplitude A gives A).
double goertzel_amplitude(const signal_samples& s, double hz, double rate = chip_sample_rate);

// The frequency from the rising zero crossings, interpolated between samples:
// (crossings - 1) / (time from the first to the last crossing). 0 if fewer
// than two crossings.
double zero_crossing_frequency(const signal_samples& s, double rate = chip_sample_rate);

// The largest absolute value.
double peak(const signal_samples& s);

// Samples from `from` to the end.
signal_samples tail(const signal_samples& s, size_t from);

// When DUSTMOOR_SOUND_TEST_WAV names a folder, writes the signal (mono, or
// interleaved stereo with channels 2) there as "<suite>.<test>[.<label>].wav",
// 16-bit at the chip's rate; otherwise does nothing.
void keep_test_output(const signal_samples& s, const char* label = nullptr);
void keep_test_output_stereo(const int16_t* interleaved, size_t frames, const char* label = nullptr);

// Writes 16-bit PCM WAV data; returns false when the file cannot be written.
bool write_wav_file(const char* path, const int16_t* samples, size_t frames, int channels, uint32_t rate);
