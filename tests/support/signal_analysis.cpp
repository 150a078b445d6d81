/*
 * Measures rendered sound and, on request, saves it as WAV files for listening. The measuring
 * functions work on plain sample vectors and keep no state between calls. The two keep functions
 * ask wav_path for a file name, and an empty name means there is nothing to save; otherwise both
 * go through write_wav_file.
 */
#include "tests/support/signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

double goertzel_amplitude(const signal_samples& s, double hz, double rate)
{
    if (s.empty())
        return 0;
    // The phase advance per sample, in radians.
    double w = 2 * std::numbers::pi * hz / rate;
    double coefficient = 2 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (double x : s) {
        // s1 and s2 hold the last two filter outputs, so the shift below must run from s1 to s2
        // first.
        double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // Rounding can leave a tiny negative power, which would make the root NaN. The factor 2 / N
    // suits a sine over whole cycles; at 0 Hz a constant c gives 2c.
    return 2 * std::sqrt(power > 0 ? power : 0) / double(s.size());
}

double zero_crossing_frequency(const signal_samples& s, double rate)
{
    double first = -1;
    double last = -1;
    long crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        // The strict test on the earlier sample counts a sample of exactly 0 once.
        if (s[i - 1] < 0 && s[i] >= 0) {
            // Linear interpolation: a step from -1 to 3 crosses a quarter of a sample after the
            // earlier one.
            double t = double(i - 1) + (-s[i - 1]) / (s[i] - s[i - 1]);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    // Crossings at 10, 110 and 210 span two periods in 200 samples, giving rate / 100.
    return double(crossings - 1) * rate / (last - first);
}

double peak(const signal_samples& s)
{
    double p = 0;
    for (double x : s)
        p = std::fmax(p, std::fabs(x));
    return p;
}

signal_samples tail(const signal_samples& s, size_t from)
{
    return from < s.size() ? signal_samples(s.begin() + long(from), s.end()) : signal_samples();
}

namespace {

std::string wav_path(const char* label)
{
    const char* folder = std::getenv("DUSTMOOR_SOUND_TEST_WAV");
    if (!folder || !*folder)
        return {};
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "sound";
    // Parameterised test names contain slashes, which would otherwise be taken as folders.
    for (char& c : name)
        if (c == '/')
            c = '_';
    if (label)
        name += std::string(".") + label;
    return std::string(folder) + "/" + name + ".wav";
}

// WAV numbers are stored low byte first, whatever the host's byte order.
void put_u32(std::FILE* f, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void put_u16(std::FILE* f, uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

} // namespace

bool write_wav_file(const char* path, const int16_t* samples, size_t frames, int channels, uint32_t rate)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    uint32_t data_bytes = uint32_t(frames * size_t(channels) * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's head make 36.
    put_u32(f, 36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put_u32(f, 16);
    put_u16(f, 1);
    put_u16(f, uint16_t(channels));
    put_u32(f, rate);
    put_u32(f, rate * uint32_t(channels) * 2);
    put_u16(f, uint16_t(channels * 2));
    put_u16(f, 16);
    std::fwrite("data", 1, 4, f);
    put_u32(f, data_bytes);
    for (size_t i = 0; i < frames * size_t(channels); ++i)
        put_u16(f, uint16_t(samples[i]));
    bool ok = std::ferror(f) == 0;
    // fclose comes first so that the file is closed even after a failed write, and its own flush
    // errors count too.
    return std::fclose(f) == 0 && ok;
}

void keep_test_output(const signal_samples& s, const char* label)
{
    std::string path = wav_path(label);
    if (path.empty())
        return;
    std::vector<int16_t> values(s.size());
    // Clamping before the cast keeps loud samples from wrapping: 40000 becomes 32767.
    for (size_t i = 0; i < s.size(); ++i)
        values[i] = int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, s[i]))));
    if (!write_wav_file(path.c_str(), values.data(), values.size(), 1, 55930))
        ADD_FAILURE() << "cannot write " << path;
}

void keep_test_output_stereo(const int16_t* interleaved, size_t frames, const char* label)
{
    std::string path = wav_path(label);
    if (path.empty())
        return;
    if (!write_wav_file(path.c_str(), interleaved, frames, 2, 55930))
        ADD_FAILURE() << "cannot write " << path;
}
