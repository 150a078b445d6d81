// The YM2151 model against a kept copy of itself as it stood before its speed
// work (sound/tests/reference): both are driven by the same seeded random
// register streams and must agree on every sample, every status read and every
// timer the chip asks the host for. A stream mixes notes, key-offs, any
// register at all, the LFO in every waveform with pitch and amplitude
// modulation, the noise, both timers with CSM, bursts of writes between two
// samples and long stretches with nothing written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/tests/reference/ym2151_reference.h"
#include "sound/ym2151.h"

namespace {

struct stream_generator {
    uint64_t state;
    uint32_t next()
    {
        // splitmix64
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return uint32_t((z ^ (z >> 31)) >> 32);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// One model's entry points, so that one driver plays a stream on either.
struct model {
    void (*set_callbacks)(ym2151_timer_callback, ym2151_busy_end_callback, ym2151_busy_test_callback, void*);
    void (*reset)();
    void (*write)(int, uint8_t);
    uint8_t (*read_status)(int);
    void (*timer_expired)(int);
    void (*sample)(int16_t*);
};

const model current = {ym2151_set_callbacks, ym2151_reset,          ym2151_write,
                       ym2151_read_status,   ym2151_timer_expired, ym2151_sample};
const model reference = {
    ym2151_reference::ym2151_set_callbacks,
    ym2151_reference::ym2151_reset,
    ym2151_reference::ym2151_write,
    ym2151_reference::ym2151_read_status,
    ym2151_reference::ym2151_timer_expired,
    ym2151_reference::ym2151_sample};

// Everything the chip shows the host, in order.
struct trace {
    std::vector<int16_t> samples;
    std::vector<int64_t> events; // timer requests, busy periods and status reads
};

void note_timer(void* context, int timer, int64_t clocks)
{
    auto& t = *static_cast<trace*>(context);
    t.events.push_back(1000 + timer);
    t.events.push_back(clocks);
}

void note_busy(void* context, int64_t clocks)
{
    static_cast<trace*>(context)->events.push_back(2000 + clocks);
}

bool busy_test(void*) { return false; }

void write_register(const model& m, uint8_t r, uint8_t v)
{
    m.write(0, r);
    m.write(1, v);
}

// The kind of stream: how often registers are written and how loud it is.
struct stream_shape {
    int events;
    uint32_t longest_gap; // samples between two events, at most
    bool loud;            // total levels kept low and attacks fast
};

trace play(const model& m, uint64_t seed, const stream_shape& shape)
{
    trace t;
    stream_generator g{seed};
    m.set_callbacks(note_timer, note_busy, busy_test, &t);
    m.reset();
    auto value = [&](uint8_t r) {
        uint8_t v = uint8_t(g.next());
        if (shape.loud && r >= 0x60 && r < 0x80)
            return uint8_t(v & 0x3F);
        if (shape.loud && r >= 0x80 && r < 0xA0)
            return uint8_t(v | 0x10);
        return v;
    };
    for (int r = 0x20; r < 0x100; ++r)
        write_register(m, uint8_t(r), value(uint8_t(r)));
    for (int c = 0; c < 8; ++c)
        write_register(m, 0x08, uint8_t(0x78 | c));
    static const uint8_t global_registers[] = {0x01, 0x0F, 0x10, 0x11, 0x12, 0x18, 0x19, 0x1A, 0x1B};
    int16_t out[2];
    for (int e = 0; e < shape.events; ++e) {
        int writes = g.below(6) == 0 ? 1 + int(g.below(24)) : 1;
        for (int w = 0; w < writes; ++w) {
            switch (g.below(10)) {
            case 0:
            case 1: {
                int c = int(g.below(8));
                write_register(m, uint8_t(0x28 + c), uint8_t(g.next()));
                write_register(m, uint8_t(0x30 + c), uint8_t(g.next()));
                write_register(m, 0x08, uint8_t((g.next() & 0x78) | c));
                break;
            }
            case 2: write_register(m, 0x08, uint8_t(g.next() & 0x7F)); break;
            case 3:
            case 4: {
                uint8_t r = uint8_t(0x20 + g.below(0xE0));
                write_register(m, r, value(r));
                break;
            }
            case 5: write_register(m, global_registers[g.below(sizeof global_registers)], uint8_t(g.next())); break;
            case 6: write_register(m, 0x14, uint8_t(g.next())); break;
            case 7: m.timer_expired(int(g.below(3))); break;
            case 8: write_register(m, uint8_t(g.next()), uint8_t(g.next())); break; // any register, unused ones too
            default: break;
            }
        }
        t.events.push_back(m.read_status(1));
        t.events.push_back(m.read_status(0));
        uint32_t samples = g.below(shape.longest_gap + 1);
        for (uint32_t i = 0; i < samples; ++i) {
            m.sample(out);
            t.samples.push_back(out[0]);
            t.samples.push_back(out[1]);
        }
    }
    m.set_callbacks(nullptr, nullptr, nullptr, nullptr);
    return t;
}

} // namespace

TEST(ym2151_reference, random_register_streams_give_the_kept_models_output)
{
    const stream_shape shapes[] = {
        {300, 400, true},   // music: notes with a few hundred samples between
        {60, 6000, true},   // long notes: whole envelopes, the periodic recompute
        {2000, 3, true},    // a write before nearly every sample
        {200, 1500, false}, // any level and rate: quiet, slow and silent operators
    };
    for (const stream_shape& shape : shapes) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            uint64_t s = seed * 0x1000 + uint64_t(shape.events);
            trace want = play(reference, s, shape);
            trace got = play(current, s, shape);
            ASSERT_EQ(got.events, want.events) << "seed " << s;
            ASSERT_EQ(got.samples.size(), want.samples.size()) << "seed " << s;
            size_t differ = 0;
            while (differ < got.samples.size() && got.samples[differ] == want.samples[differ])
                ++differ;
            ASSERT_EQ(differ, want.samples.size())
                << "seed " << s << ": first differing sample " << differ / 2 << (differ & 1 ? " right" : " left");
        }
    }
}
