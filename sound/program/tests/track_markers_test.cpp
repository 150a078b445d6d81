// The tempo commands that the FM and PCM music sequencers share, on a channel
// record of each layout.
#include <gtest/gtest.h>

#include "sound/program/sound_program.h"
#include "sound/program/sound_program_internal.h"
#include "sound/program/tests/sound_fixture.h"

namespace {

using tempo_commands = sound_program_fixture;

constexpr uint16_t record = 0xF300;
constexpr tempo_fields layouts[2] = {
    {fm_music::unit, fm_music::step, fm_music::halved_step, fm_music::stretch_period, fm_music::stretch_counter},
    {pcm::unit, pcm::step, pcm::halved_step, pcm::stretch_period, pcm::stretch_counter},
};

TEST_F(tempo_commands, the_step_goes_between_one_unit_and_three)
{
    for (const tempo_fields& f : layouts) {
        set_field8(record, f.unit, 5);
        set_field8(record, f.step, 5);
        EXPECT_EQ(toggle_step(record, 0x8000, f), 0x8001);
        EXPECT_EQ(field8(record, f.step), 15);
        toggle_step(record, 0x8000, f);
        EXPECT_EQ(field8(record, f.step), 5);
        set_field8(record, f.step, 7); // any other step goes back to the unit
        toggle_step(record, 0x8000, f);
        EXPECT_EQ(field8(record, f.step), 5);
    }
}

TEST_F(tempo_commands, halving_stretches_an_odd_step_and_the_second_toggle_restores_it)
{
    struct case_row {
        uint8_t step, halved, period, counter;
    };
    const case_row rows[] = {{15, 7, 15, 14}, {12, 6, 0, 0}};
    for (const tempo_fields& f : layouts)
        for (const case_row& row : rows) {
            set_field8(record, f.step, row.step);
            set_field8(record, f.halved_step, 0);
            set_field8(record, f.stretch_period, 0);
            set_field8(record, f.stretch_counter, 0);
            EXPECT_EQ(toggle_halving(record, 0x9000, f), 0x9001);
            EXPECT_EQ(field8(record, f.step), row.halved);
            EXPECT_EQ(field8(record, f.halved_step), row.step);
            EXPECT_EQ(field8(record, f.stretch_period), row.period);
            EXPECT_EQ(field8(record, f.stretch_counter), row.counter);
            toggle_halving(record, 0x9000, f);
            EXPECT_EQ(field8(record, f.step), row.step);
            EXPECT_EQ(field8(record, f.halved_step), 0);
            EXPECT_EQ(field8(record, f.stretch_period), 0);
            EXPECT_EQ(field8(record, f.stretch_counter), 0);
        }
}

} // namespace
