// The FM effect sequencer: absolute and relative notes, the chip's pitch
// range, slides, jitter and the end of an effect.
#include <gtest/gtest.h>

#include <vector>

#include "sound/program/tests/sound_fixture.h"

namespace {

uint8_t ram(uint16_t address) { return z80_ram[address - 0xF000]; }

using fm_effect_sequencer = sound_program_fixture;

// Class 3 takes FM 7 when both are free.
constexpr int ch = 7;

std::vector<uint8_t> values_at(const std::vector<chip_write_event>& events, int p)
{
    std::vector<uint8_t> found;
    for (const chip_write_event& e : events)
        if (e.pass == p)
            found.push_back(e.value);
    return found;
}

uint8_t effect_key_code(uint16_t chip_pitch) { return synthetic_key_code(((chip_pitch >> 6) & 0xFF) + 2); }

TEST_F(fm_effect_sequencer, plays_absolute_and_relative_notes_event_by_event)
{
    // Set-up: not legato, 2 ticks an event, voice 0, attenuation 0; then
    // 0x1000, +3 x 5, relative +5, and the end.
    put_bytes(effect_data_area, {0xDC, 0x00, 0x02, 0x00, 0x00, 0x10, 0x00, 0x35, 0xDF, 0x05, 0xDF, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    command(0x30);
    run_passes(8);
    EXPECT_EQ(key_ons(ch), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(values_at(fm_writes(0x30 + ch), 1), (std::vector<uint8_t>{0x00}));
    EXPECT_EQ(values_at(fm_writes(0x30 + ch), 3), (std::vector<uint8_t>{uint8_t(0x100F << 2)}));
    EXPECT_EQ(values_at(fm_writes(0x30 + ch), 5), (std::vector<uint8_t>{uint8_t(0x1005 << 2)}));
    EXPECT_EQ(values_at(fm_writes(0x28 + ch), 1), (std::vector<uint8_t>{effect_key_code(0x1000)}));
    // The ordinary tick between events writes the pitch again.
    EXPECT_EQ(values_at(fm_writes(0x30 + ch), 2), (std::vector<uint8_t>{0x00}));
    // The end at pass 7 frees the record and keys off.
    EXPECT_EQ(ram(uint16_t(fm_record(ch) + 1)), 0);
    EXPECT_EQ(key_offs(ch).back(), 7);
}

TEST_F(fm_effect_sequencer, relative_mode_takes_command_codes_as_notes)
{
    put_bytes(effect_data_area, {0xDC, 0x00, 0x02, 0x00, 0x00, 0x10, 0x00, 0xDF, 0xE0, 0xDF, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    command(0x30);
    run_passes(5);
    EXPECT_EQ(values_at(fm_writes(0x30 + ch), 3), (std::vector<uint8_t>{uint8_t((0x1000 + 0xE0) << 2)}));
    EXPECT_EQ(values_at(fm_writes(0x28 + ch), 3), (std::vector<uint8_t>{effect_key_code(0x10E0)}));
}

TEST_F(fm_effect_sequencer, pitches_above_96_semitones_wrap_on_the_chip)
{
    put_bytes(effect_data_area, {0xDC, 0x00, 0x08, 0x00, 0x00, 0x19, 0x00, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    command(0x30);
    const uint16_t record = fm_record(ch);
    EXPECT_EQ(ram(uint16_t(record + fm_effect::glide_pitch + 1)), 0x19);
    EXPECT_EQ(ram(uint16_t(record + fm_effect::chip_pitch + 1)), 0x01);
    EXPECT_EQ(values_at(fm_writes(0x28 + ch), 1), (std::vector<uint8_t>{effect_key_code(0x0100)}));
}

TEST_F(fm_effect_sequencer, a_slide_moves_the_pitch_every_period)
{
    // Slide from now: every tick + 0x40 (a semitone); 4 ticks an event.
    put_bytes(effect_data_area, {0xDC, 0x00, 0x04, 0x00, 0x00, 0xEB, 0x01, 0x00, 0x40, 0x10, 0x00, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    command(0x30);
    run_passes(3);
    for (int p = 2; p <= 4; ++p)
        EXPECT_EQ(values_at(fm_writes(0x28 + ch), p),
                  (std::vector<uint8_t>{effect_key_code(uint16_t(0x1000 + 0x40 * (p - 1)))}))
            << p;
}

TEST_F(fm_effect_sequencer, a_downward_slide_steps_by_its_period)
{
    // Slide: period 2, step -0x80; 8 ticks an event.
    put_bytes(effect_data_area, {0xDC, 0x00, 0x08, 0x00, 0x00, 0xEB, 0x02, 0x80, 0x80, 0x10, 0x00, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    command(0x30);
    run_passes(5);
    // The counter starts at 1 at the note: steps at the ticks of passes 2, 4, 6.
    EXPECT_EQ(values_at(fm_writes(0x28 + ch), 2), (std::vector<uint8_t>{effect_key_code(0x1000 - 0x80)}));
    EXPECT_EQ(values_at(fm_writes(0x28 + ch), 3), (std::vector<uint8_t>{effect_key_code(0x1000 - 0x80)}));
    EXPECT_EQ(values_at(fm_writes(0x28 + ch), 4), (std::vector<uint8_t>{effect_key_code(0x1000 - 0x100)}));
}

TEST_F(fm_effect_sequencer, jitter_adds_masked_program_bytes_at_the_random_pointer)
{
    // Jitter every tick: the random word masked with 0x003F.
    put_bytes(effect_data_area,
              {0xDC, 0x00, 0x08, 0x00, 0x00, 0xE3, 0x01, 0x00, 0x3F, 0x00, 0x00, 0x10, 0x00, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    z80_ram[random_pointer - 0xF000] = uint8_t(random_bytes);
    z80_ram[random_pointer + 1 - 0xF000] = uint8_t(random_bytes >> 8);
    command(0x30);
    run_passes(5);
    for (int p = 1; p <= 6; ++p) {
        uint8_t random_byte = sound_rom[random_bytes + p - 1];
        uint16_t pitch = uint16_t(0x1000 + (random_byte & 0x3F));
        EXPECT_EQ(values_at(fm_writes(0x30 + ch), p), (std::vector<uint8_t>{uint8_t(pitch << 2)})) << p;
    }
}

TEST_F(fm_effect_sequencer, a_rest_keys_off_until_the_next_event)
{
    put_bytes(effect_data_area, {0xDC, 0x00, 0x02, 0x00, 0x00, 0x10, 0x00, 0xDA, 0x12, 0x00, 0xFF});
    put_effect(0x30, 3, 0, 4, {effect_data_area});
    start();
    command(0x30);
    run_passes(6);
    EXPECT_EQ(key_ons(ch), (std::vector<int>{1, 5}));
    // Nothing is written on the rest's ordinary tick.
    EXPECT_TRUE(values_at(fm_writes(0x28 + ch), 4).empty());
}

} // namespace
