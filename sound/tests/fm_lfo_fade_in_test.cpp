// The FM music sequencer's LFO fade-in, as the YM2151 sees it: on each tick
// that starts no note, the delay counts down to 1 and then the step counter;
// each time that runs out the level rises by 0x11 (held at 0x77) and the
// channel's PMS/AMS register takes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/program/sound_program.h"
#include "sound/tests/sound_test_program.h"
#include "sound/ym2151.h"

namespace {

// FM channel 3's record and the offsets of the fields the fade-in uses.
constexpr uint16_t record = 0xF180;
constexpr int channel = 3;
constexpr uint16_t record_sound_code = 0x01;
constexpr uint16_t record_flags = 0x02;
constexpr uint16_t record_lfo_level = 0x0E;
constexpr uint16_t record_lfo_step_counter = 0x0F;
constexpr uint16_t record_lfo_delay_counter = 0x15;
constexpr uint16_t record_lfo_step_period = 0x3A;
constexpr uint16_t tick_skipped_byte = 0xF699;

uint8_t& ram(uint16_t address) { return z80_ram[address - 0xF000]; }

using fm_lfo_fade_in = sound_board_fixture;

// Runs the channel for a number of ticks that start no note; returns the
// value of register 0x38 + channel after each.
std::vector<int> run_ticks(int ticks)
{
    std::vector<int> values;
    for (int t = 0; t < ticks; ++t) {
        run_fm_channel(channel, record);
        values.push_back(ym2151.regs[0x38 + channel]);
    }
    return values;
}

void set_up_record(uint8_t flags, uint8_t period, uint8_t delay, uint8_t steps)
{
    ram(tick_skipped_byte) = 0xFF; // durations stand still: every tick continues the note
    ram(record + record_sound_code) = 0x81;
    ram(record + record_flags) = flags;
    ram(record + record_lfo_level) = 0;
    ram(record + record_lfo_step_counter) = steps;
    ram(record + record_lfo_delay_counter) = delay;
    ram(record + record_lfo_step_period) = period;
    ym2151.regs[0x38 + channel] = 0xEE; // a value the fade-in never writes
}

} // namespace

TEST_F(fm_lfo_fade_in, the_level_rises_by_0x11_a_step_after_the_delay_and_stops_at_0x77)
{
    set_up_record(0x00, 2, 3, 1);
    std::vector<int> values = run_ticks(18);
    // Delay 3: two ticks of waiting; then a step now and one every 2 ticks.
    // PMS/AMS = ((level >> 1) & 3) | (level & 0x70).
    const std::vector<int> expected = {0xEE, 0xEE, 0x10, 0x10, 0x21, 0x21, 0x31, 0x31, 0x42,
                                       0x42, 0x52, 0x52, 0x63, 0x63, 0x73, 0x73, 0x73, 0x73};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(ram(record + record_lfo_level), 0x77); // 0x88 is held at 0x77
    EXPECT_EQ(ram(record + record_lfo_delay_counter), 1);
}

TEST_F(fm_lfo_fade_in, no_step_period_or_a_resting_channel_leaves_the_lfo_alone)
{
    struct still_case {
        uint8_t flags;
        uint8_t period;
    };
    const still_case cases[] = {{0x00, 0}, {0x80, 1}};
    for (const still_case& c : cases) {
        set_up_record(c.flags, c.period, 1, 1);
        std::vector<int> values = run_ticks(6);
        EXPECT_EQ(values, std::vector<int>(6, 0xEE)) << int(c.flags);
        EXPECT_EQ(ram(record + record_lfo_level), 0) << int(c.flags);
    }
}
