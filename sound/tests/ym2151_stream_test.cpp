// The YM2151 model's whole output over seeded random register streams, held
// to digests recorded from the model: any change of a table entry, a rounding,
// an envelope step or the order of a timer's effects changes a digest. The
// streams play all eight channels through every algorithm with feedback, the
// LFO in all four waveforms, the noise, both timers with their flags and CSM.
//
// A digest changes only when the chip's output does; re-record one only when
// that change is meant, by running this test and copying the digest it prints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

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

struct digest {
    uint64_t h = 0xCBF29CE484222325ull;
    void add(uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 0x100000001B3ull;
        }
    }
};

digest* timer_digest = nullptr;

void fold_timer(void*, int timer, int64_t clocks)
{
    timer_digest->add(uint32_t(timer), 1);
    timer_digest->add(uint32_t(clocks), 4);
}

void write_register(uint8_t r, uint8_t v)
{
    ym2151_write(0, r);
    ym2151_write(1, v);
}

// A random value for register r, kept where the channel stays audible often
// enough to matter: total levels mostly loud, attack rates mostly fast.
uint8_t register_value(stream_generator& g, uint8_t r)
{
    uint8_t v = uint8_t(g.next());
    if (r >= 0x60 && r < 0x80)
        return uint8_t(v & 0x3F);
    if (r >= 0x80 && r < 0xA0)
        return uint8_t(v | 0x10);
    if (r >= 0x20 && r < 0x28)
        return uint8_t(v | 0x40);
    return v;
}

struct stream_result {
    uint64_t digest;
    uint64_t samples;
    uint64_t sounding; // samples with either side non-zero
};

stream_result stream_digest(uint64_t seed, int events)
{
    stream_result result{};
    stream_generator g{seed};
    digest d;
    timer_digest = &d;
    ym2151_set_callbacks(fold_timer, nullptr, nullptr, nullptr);
    ym2151_reset();
    for (int r = 0x20; r < 0x100; ++r)
        write_register(uint8_t(r), register_value(g, uint8_t(r)));
    write_register(0x18, uint8_t(0x80 + g.below(0x80)));
    write_register(0x19, uint8_t(g.below(0x80)));
    write_register(0x19, uint8_t(0x80 | g.below(0x80)));
    write_register(0x1B, uint8_t(g.below(4)));
    write_register(0x0F, uint8_t(0x80 | g.below(0x20)));
    write_register(0x10, uint8_t(g.next()));
    write_register(0x12, uint8_t(0xC0 | g.next()));
    write_register(0x14, 0x0F);
    for (int c = 0; c < 8; ++c)
        write_register(0x08, uint8_t(0x78 | c));

    static const uint8_t global_registers[] = {0x01, 0x0F, 0x10, 0x11, 0x12, 0x18, 0x19, 0x1A, 0x1B};
    int16_t out[2];
    for (int e = 0; e < events; ++e) {
        switch (g.below(8)) {
        case 0:
        case 1: // a note: key code and fraction, then a key-on of some operators
        {
            int c = int(g.below(8));
            write_register(uint8_t(0x28 + c), uint8_t(g.next()));
            write_register(uint8_t(0x30 + c), uint8_t(g.next()));
            write_register(0x08, uint8_t((g.next() & 0x78) | c));
            break;
        }
        case 2: // a key-off
            write_register(0x08, uint8_t(g.below(8)));
            break;
        case 3: // any channel or operator register
        {
            uint8_t r = uint8_t(0x20 + g.below(0xE0));
            write_register(r, register_value(g, r));
            break;
        }
        case 4: // the LFO, noise and timer registers
        {
            uint8_t r = global_registers[g.below(sizeof global_registers)];
            write_register(r, uint8_t(g.next()));
            break;
        }
        case 5: // timer control, sometimes with CSM
            write_register(0x14, uint8_t(g.next() & 0xBF));
            break;
        case 6: // a timer expires
            ym2151_timer_expired(int(g.below(3)));
            break;
        default: break;
        }
        d.add(ym2151_read_status(1), 1);
        uint32_t samples = 1 + g.below(g.below(4) == 0 ? 2000 : 300);
        for (uint32_t i = 0; i < samples; ++i) {
            ym2151_sample(out);
            d.add(uint16_t(out[0]), 2);
            d.add(uint16_t(out[1]), 2);
            result.samples++;
            if (out[0] != 0 || out[1] != 0)
                result.sounding++;
        }
    }
    timer_digest = nullptr;
    ym2151_set_callbacks(nullptr, nullptr, nullptr, nullptr);
    result.digest = d.h;
    return result;
}

struct stream_case {
    uint64_t seed;
    int events;
    uint64_t expected;
};

} // namespace

TEST(ym2151_streams, random_register_streams_give_the_recorded_output)
{
    const stream_case cases[] = {
        {1, 400, 0x1F5F718269641023ull},
        {2, 400, 0xECB94E0FD5266B58ull},
        {0xD057, 400, 0x2770083E3DE9FC42ull},
        {0x5EED5EED, 1500, 0x541A3EBC5079133Eull},
    };
    for (const stream_case& c : cases) {
        stream_result r = stream_digest(c.seed, c.events);
        EXPECT_EQ(r.digest, c.expected) << "seed " << c.seed << ": digest 0x" << std::hex << r.digest;
        // The stream sounds most of the time, so the digest covers real output.
        EXPECT_GT(r.sounding, r.samples / 2) << "seed " << c.seed;
    }
}
