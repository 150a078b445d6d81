// The sound program's frame and commands: its start and self-test replies,
// the interrupt window, mono and stereo, the fades, the sample-memory test,
// song and effect starts with their priorities, and the silencing commands.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "sound/program/tests/sound_fixture.h"
#include "sound/sample_streams.h"
#include "sound/vp7330.h"
#include "sound/ym2151.h"

namespace {

using sound_start = sound_program_fixture;

uint8_t ram(uint16_t address) { return z80_ram[address - 0xF000]; }

// A song part that holds one long note: unit 15, a 16-count note tied 8 times.
void put_long_fm_track(uint16_t address)
{
    put_bytes(address, {0xE0, 0x0F, 0x00, 0x00, 0x00, 0xF4, 0xD9, 0xD9, 0xD9, 0xD9, 0xD9, 0xD9, 0xD9, 0x80, 0xFF});
}

TEST_F(sound_start, reports_a_passed_ram_test_and_takes_commands_after_the_self_tests)
{
    start();
    EXPECT_EQ(board.sound_latches[2], 0x80);
    EXPECT_EQ(board.sound_latches[3], 0x00);
    // The program check and the RAM test take about 3.6 million cycles (0.45 s).
    EXPECT_GT(z80_runtime.z80_time, 3500000u);
    EXPECT_LT(z80_runtime.z80_time, 3700000u);
    // Output on, read-back off; timer B running with the pass period.
    EXPECT_EQ(vp7330.mode, 6);
    EXPECT_EQ(ym2151.regs[0x12], 0xF2);
    run_passes(1); // the timer started during the initialisation
    uint64_t before = z80_runtime.z80_time;
    run_passes(10);
    double per_pass = double(z80_runtime.z80_time - before) / 10;
    EXPECT_NEAR(per_pass, 14336.0 * 8000000.0 / 3579545.0, 200.0) << per_pass;
}

// Z80 times of the first YM2151 select and value writes.
uint64_t first_select_time, first_value_time;

void note_first_fm_writes(uint16_t address, uint8_t)
{
    uint64_t& t = address == 0xF800 ? first_select_time : first_value_time;
    if ((address == 0xF800 || address == 0xF801) && t == 0)
        t = z80_runtime.z80_time;
}

TEST_F(sound_start, the_reset_routine_and_the_start_of_the_initialisation_take_their_exact_cycles)
{
    first_select_time = first_value_time = 0;
    chip_write_observer = note_first_fm_writes;
    start();
    // Latches and the first read 52 + 81; the program check 0xF000 x 46 +
    // 0xEFFF x 5 + 21 + 21 + 16 + 7; the RAM test 10 + 4 x (2048 x 55 + 25)
    // + 16; then 38. The initialisation: 121, the clearing copy 2046 x 21,
    // then the first early write: one poll 22, 24 and the select; 318, one
    // poll 22, 24 and the value.
    const uint64_t reset = 133 + (0xF000ull * 46 + 0xEFFF * 5 + 58 + 7) + (10 + 4 * (2048 * 55 + 25) + 16) + 38;
    EXPECT_EQ(reset, 3584357u);
    EXPECT_EQ(first_select_time, reset + 121 + 2046 * 21 + 22 + 24);
    EXPECT_EQ(first_value_time, first_select_time + 318 + 22 + 24);
}

TEST_F(sound_start, the_latest_code_before_the_window_wins)
{
    put_long_fm_track(track_area);
    put_long_fm_track(uint16_t(track_area + 0x40));
    put_song(0x80, 0, {track_area});
    put_song(0x81, 0, {uint16_t(track_area + 0x40)});
    start();
    send(0x80);
    send(0x81);
    run_passes(1);
    EXPECT_EQ(ram(0xF001), 0x81);
    EXPECT_EQ(z80_runtime.irq_line, 0);
    // Without a new interrupt nothing more is read.
    board.sound_latches[0] = 0x80;
    run_passes(3);
    EXPECT_EQ(ram(0xF001), 0x81);
}

TEST_F(sound_start, mono_and_stereo_codes_switch_by_command_and_while_they_stand_in_the_latch)
{
    start();
    command(0xFB);
    EXPECT_EQ(ram(stereo_output), 0xFB);
    command(0xFA);
    EXPECT_EQ(ram(stereo_output), 0x00);
    // 0xFB standing in the latch switches at the next pass without an interrupt.
    board.sound_latches[0] = 0xFB;
    run_passes(1);
    EXPECT_EQ(ram(stereo_output), 0xFB);
    board.sound_latches[0] = 0x12;
    run_passes(1);
    EXPECT_EQ(ram(stereo_output), 0xFB);
    board.sound_latches[0] = 0xFA;
    run_passes(1);
    EXPECT_EQ(ram(stereo_output), 0x00);
}

struct fade_case {
    uint8_t code;
    int first_step; // passes from the command to the first step
    int period;
};

class sound_fade : public sound_program_fixture, public testing::WithParamInterface<fade_case> {};

TEST_P(sound_fade, steps_on_time_and_ends_the_music_at_the_47th_step)
{
    const fade_case c = GetParam();
    put_long_fm_track(track_area);
    put_song(0x80, 0, {track_area});
    start();
    command(0x80);
    command(c.code); // pass 2
    std::vector<int> steps;
    uint8_t level = 0;
    int end_pass = 0;
    // The command's own pass counts as the first of the countdown.
    const int first = 1 + c.first_step;
    while (pass < first + 47 * c.period) {
        run_passes(1);
        if (ram(fade_level) != level && ram(fade_level) != 0) {
            level = ram(fade_level);
            steps.push_back(pass);
        }
        if (!end_pass && ram(0xF001) == 0)
            end_pass = pass;
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], first);
    EXPECT_EQ(steps[1] - steps[0], c.period);
    EXPECT_EQ(steps.size(), 46u); // the 47th step ends the fade and clears the levels
    EXPECT_EQ(end_pass, first + 46 * c.period);
    EXPECT_EQ(ram(fade_level), 0);
    EXPECT_EQ(ram(fade_countdown), 0);
}

INSTANTIATE_TEST_SUITE_P(fades, sound_fade, testing::Values(fade_case{0xFD, 26, 16}, fade_case{0xFE, 44, 32}));

TEST_F(sound_start, a_second_fade_command_keeps_the_levels_reached)
{
    start();
    command(0xFD);
    run_passes(26 + 16 * 3);
    EXPECT_EQ(ram(fade_level), 4);
    command(0xFE);
    EXPECT_EQ(ram(fade_level), 4);
    EXPECT_EQ(ram(fade_countdown), 43); // reloaded, and the command's pass counted once
    EXPECT_EQ(ram(fade_fast), 0);
}

class sample_memory_test : public sound_program_fixture, public testing::WithParamInterface<bool> {};

TEST_P(sample_memory_test, reports_whether_the_sum_matches_and_restarts_the_program)
{
    std::memset(sample_rom, 0, sample_rom_size);
    // 186 x 0xFF + 0x54 = 0xB99A, spread over two banks.
    for (int i = 0; i < 186; ++i)
        sample_rom[i * 0x1000 + 7] = 0xFF;
    sample_rom[0xFFFFF] = GetParam() ? 0x54 : 0x55;
    put_long_fm_track(track_area);
    put_song(0x80, 0, {track_area});
    start();
    command(0x80);
    ASSERT_EQ(ram(0xF001), 0x80);
    uint64_t before = z80_runtime.z80_time;
    command(0xFC);
    EXPECT_EQ(board.sound_latches[3], GetParam() ? 0x80 : 0x84);
    // The whole memory is summed inside the command, some 40 million T-states.
    EXPECT_GT(z80_runtime.z80_time - before, 40000000u);
    // The initialisation ran again: RAM cleared, output on, passes resume.
    EXPECT_EQ(ram(0xF001), 0);
    EXPECT_EQ(vp7330.mode, 6);
    run_passes(2);
    EXPECT_EQ(board.sound_latches[2], 0x80);
}

INSTANTIATE_TEST_SUITE_P(sums, sample_memory_test, testing::Values(true, false));

// ---- Effect classes and priorities ----

uint16_t fm_effect_data(int i) { return uint16_t(effect_data_area + 0x20 * i); }

struct class_case {
    const char* name;
    uint8_t effect_class;
    uint8_t p;
    // Records already owned before the effect: {record, code, priority}.
    std::vector<std::vector<int>> owners;
    std::vector<uint16_t> started; // in start order
};

void PrintTo(const class_case& c, std::ostream* os) { *os << c.name; }

class effect_class_start : public sound_program_fixture, public testing::WithParamInterface<class_case> {};

const uint16_t fm6 = fm_record(6), fm7 = fm_record(7), v2 = pcm_record(2), v3 = pcm_record(3),
               v3c = voice3_channel_record;

TEST_P(effect_class_start, starts_the_records_the_class_and_the_priorities_allow)
{
    const class_case& c = GetParam();
    // FM effect data: set-up and a long note; PCM effect data: a drum record.
    for (int i = 0; i < 12; ++i)
        put_bytes(fm_effect_data(i), {0xDC, 0x00, 0x7F, 0x00, 0x00, 0x10, 0x00, 0xFF});
    std::vector<uint16_t> data;
    for (uint16_t r : c.started)
        data.push_back(r >= pcm_record_base ? effect_drum_record : fm_effect_data(int(data.size())));
    uint16_t header = uint16_t(0x7400 + 0x30 * 0x10);
    put_effect(0x30, c.effect_class, 0, c.p, {});
    for (size_t i = 0; i < 14; ++i)
        put_word(uint16_t(header + 2 + 2 * i), i < data.size() ? data[i] : effect_drum_record);
    start();
    for (const std::vector<int>& o : c.owners) {
        z80_ram[o[0] - 0xF000] = uint8_t(o[2]);
        z80_ram[o[0] + 1 - 0xF000] = uint8_t(o[1]);
        z80_ram[o[0] + 2 - 0xF000] = 1;
        z80_ram[o[0] + 5 - 0xF000] = 0x40; // an FM effect event far from its end
        z80_ram[o[0] + 0x12 - 0xF000] = 0x40; // a PCM one-shot's gate
    }
    send(0x30);
    run_z80_to_time(2 * z80_runtime.z80_time + 1);
    std::vector<uint16_t> started;
    for (int r = 0; r < 13; ++r) {
        uint16_t record = uint16_t(fm_record_base + record_size * r);
        if (ram(uint16_t(record + 1)) == 0x30) {
            started.push_back(record);
            EXPECT_EQ(ram(record), c.p) << std::hex << record;
        }
    }
    std::vector<uint16_t> expected = c.started;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(started, expected);
    // Each started record took the header's data addresses in start order:
    // an FM effect has read its set-up and stands on its first note's last
    // byte, 6 bytes into its own data; a PCM effect keeps its drum record.
    for (size_t i = 0; i < c.started.size(); ++i) {
        uint16_t pointer = uint16_t(ram(uint16_t(c.started[i] + 6)) | ram(uint16_t(c.started[i] + 7)) << 8);
        if (c.started[i] < pcm_record_base)
            EXPECT_EQ(pointer, fm_effect_data(int(i)) + 6) << "start " << i << std::hex << " on " << c.started[i];
        else
            EXPECT_EQ(pointer, effect_drum_record) << "start " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    classes, effect_class_start,
    testing::Values(class_case{"class0_free", 0, 5, {}, {v3}},
                    class_case{"class0_lower_priority", 0, 5, {{v3, 9, 6}}, {}},
                    class_case{"class1_free_voice3_first", 1, 5, {}, {v3}},
                    class_case{"class1_voice3_busy", 1, 5, {{v3, 9, 9}}, {v2}},
                    class_case{"class1_both_busy_lower_voice2", 1, 5, {{v3, 9, 5}, {v2, 8, 4}}, {v2}},
                    class_case{"class1_both_busy_equal", 1, 5, {{v3, 9, 5}, {v2, 8, 5}}, {v3}},
                    class_case{"class1_both_higher", 1, 5, {{v3, 9, 7}, {v2, 8, 6}}, {}},
                    class_case{"class1_same_code_on_voice2", 1, 1, {{v2, 0x30, 9}}, {v2}},
                    class_case{"class2", 2, 5, {}, {v3c, v3}},
                    class_case{"class2_channel_higher", 2, 5, {{v3c, 9, 6}}, {}},
                    class_case{"class3_free_fm7_first", 3, 5, {}, {fm7}},
                    class_case{"class3_fm7_busy", 3, 5, {{fm7, 9, 9}}, {fm6}},
                    class_case{"class3_both_busy_lower_fm6", 3, 5, {{fm6, 9, 2}, {fm7, 8, 3}}, {fm6}},
                    class_case{"class4", 4, 5, {}, {fm6, v3}},
                    class_case{"class4_fm6_higher", 4, 5, {{fm6, 9, 6}}, {fm7, v3}},
                    class_case{"class5_channel", 5, 5, {{v3, 9, 6}}, {fm6, v3c}},
                    class_case{"class6", 6, 5, {}, {fm6, v3c, v3}},
                    class_case{"class7_only_fm7", 7, 5, {{fm6, 9, 6}}, {fm7}},
                    class_case{"class8", 8, 5, {}, {fm6, fm7, v3}},
                    class_case{"class8_refused", 8, 5, {{fm7, 9, 6}}, {}},
                    class_case{"class9", 9, 5, {{v3, 9, 6}}, {fm6, fm7, v3c}},
                    class_case{"class10", 10, 5, {}, {fm6, fm7, v3c, v3}},
                    class_case{"class11_no_priorities", 11, 1, {{v2, 9, 9}},
                               {pcm_record(0), pcm_record(1), v2, v3}},
                    class_case{"class12", 12, 1, {}, {fm_record(0), fm_record(1), fm_record(2), fm_record(3),
                                                    fm_record(4), fm_record(5), fm6, fm7}},
                    class_case{"class13", 13, 1, {{fm6, 9, 9}, {v3, 9, 9}},
                               {fm_record(0), fm_record(1), fm_record(2), fm_record(3), fm_record(4), fm_record(5),
                                fm6, fm7, pcm_record(0), pcm_record(1), v2, v3}},
                    class_case{"class14", 14, 1, {},
                               {fm_record(0), fm_record(1), fm_record(2), fm_record(3), fm_record(4), fm_record(5),
                                fm6, fm7, pcm_record(0), pcm_record(1), v2, v3}},
                    class_case{"class15", 15, 1, {{v2, 9, 9}}, {v2}}),
    [](const testing::TestParamInfo<class_case>& info) { return std::string(info.param.name); });

using effect_priorities = sound_program_fixture;

TEST_F(effect_priorities, sound_57_takes_voice_2_from_a_higher_priority)
{
    put_effect(57, 1, 0, 1, {effect_drum_record});
    start();
    z80_ram[v2 - 0xF000] = 9;
    z80_ram[v2 + 1 - 0xF000] = 12;
    z80_ram[v2 + 2 - 0xF000] = 1;
    command(57);
    EXPECT_EQ(ram(uint16_t(v2 + 1)), 57);
    EXPECT_EQ(ram(v2), 1);
}

TEST_F(effect_priorities, effect_16_on_its_record_is_not_restarted_but_takes_the_new_priority)
{
    put_effect(16, 0, 0, 3, {effect_drum_record});
    start();
    command(16);
    ASSERT_EQ(ram(uint16_t(v3 + 1)), 16);
    run_passes(2);
    uint8_t gate_left = ram(uint16_t(v3 + pcm::gate_counter));
    put_effect(16, 0, 0, 7, {effect_drum_record});
    command(16);
    EXPECT_EQ(ram(v3), 7);
    // Still the first start's one-shot, a tick further on.
    EXPECT_EQ(ram(uint16_t(v3 + pcm::gate_counter)), gate_left - 1);
}

TEST_F(effect_priorities, sound_20_is_held_off_for_57_passes)
{
    put_effect(20, 0, 0, 3, {effect_drum_record});
    start();
    command(20);
    ASSERT_EQ(ram(uint16_t(v3 + 1)), 20);
    z80_ram[v3 + 1 - 0xF000] = 0;
    command(20);
    EXPECT_EQ(ram(uint16_t(v3 + 1)), 0) << "held off";
    run_passes(54);
    EXPECT_NE(ram(holdoff_20), 0);
    run_passes(1);
    EXPECT_EQ(ram(holdoff_20), 0);
    command(20);
    EXPECT_EQ(ram(uint16_t(v3 + 1)), 20);
}

TEST_F(effect_priorities, a_song_start_keeps_the_priority_an_effect_must_reach)
{
    put_long_fm_track(track_area);
    put_song(0x80, 2, {track_area, track_area, track_area, track_area, track_area, track_area, track_area,
                       track_area});
    put_bytes(fm_effect_data(0), {0xDC, 0x00, 0x7F, 0x00, 0x00, 0x10, 0x00, 0xFF});
    put_effect(0x31, 3, 0, 4, {fm_effect_data(0)});
    start();
    z80_ram[fm6 - 0xF000] = 5;
    z80_ram[fm7 - 0xF000] = 3;
    command(0x80);
    EXPECT_EQ(ram(uint16_t(fm6 + 1)), 0x80);
    EXPECT_EQ(ram(fm6), 5);
    EXPECT_EQ(ram(fm7), 3);
    // Both channels are busy with the song: FM 7 has the lower priority and 4 reaches it.
    command(0x31);
    EXPECT_EQ(ram(uint16_t(fm7 + 1)), 0x31);
    EXPECT_EQ(ram(uint16_t(fm6 + 1)), 0x80);
}

TEST_F(effect_priorities, effect_60_also_starts_effect_100)
{
    put_bytes(fm_effect_data(0), {0xDC, 0x00, 0x7F, 0x00, 0x00, 0x10, 0x00, 0xFF});
    put_effect(60, 3, 0, 4, {fm_effect_data(0)});
    put_effect(100, 0, 0, 4, {effect_drum_record});
    start();
    command(60);
    EXPECT_EQ(ram(uint16_t(fm7 + 1)), 60);
    EXPECT_EQ(ram(uint16_t(v3 + 1)), 100);
}

// ---- Silencing ----

using silencing = sound_program_fixture;

TEST_F(silencing, code_0_clears_voice_2s_record_while_sound_57_keeps_playing_there)
{
    put_effect(57, 1, 0, 1, {effect_drum_record});
    put_effect(1, 0, 0, 1, {effect_drum_record});
    start();
    command(57);
    command(1);
    run_passes(1);
    ASSERT_TRUE(vp7330.voices[2].playing);
    ASSERT_TRUE(vp7330.voices[3].playing);
    command(0);
    // The record is cleared like the others, but the voice is kept keyed.
    EXPECT_EQ(ram(uint16_t(v2 + 1)), 0);
    EXPECT_EQ(ram(v2), 0);
    EXPECT_TRUE(vp7330.voices[2].playing);
    EXPECT_EQ(ram(pcm_key_bits) & 0x0C, 0x0C);
    // Voice 3 holds effect 1 and keeps it, record and all.
    EXPECT_EQ(ram(uint16_t(v3 + 1)), 1);
    EXPECT_TRUE(vp7330.voices[3].playing);
}

TEST_F(silencing, code_f9_stops_everything_and_keys_every_channel_off)
{
    put_long_fm_track(track_area);
    put_song(0x80, 3, {track_area, track_area, track_area, track_area, track_area, track_area, track_area,
                       track_area});
    put_effect(1, 0, 0, 1, {effect_drum_record});
    start();
    command(0x80);
    command(1);
    run_passes(2);
    clear_log();
    command(0xF9);
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(ram(uint16_t(fm_record_base + record_size * r + 1)), 0) << r;
    EXPECT_EQ(ram(tempo_period), 0);
    EXPECT_EQ(vp7330.key, 0);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ(key_offs(ch).size(), 1u) << ch;
    EXPECT_EQ(fm_writes(0xE0).at(0).value & 0x0F, 0x0F);
}

TEST_F(silencing, with_nothing_playing_the_sequencers_write_nothing)
{
    start();
    run_passes(3);
    for (const chip_write_event& e : chip_log)
        EXPECT_TRUE(e.address == 0xF801 && e.reg == 0x14) << std::hex << e.address << " " << int(e.reg);
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(ram(uint16_t(fm_record_base + record_size * r + 1)), 0);
}

TEST_F(silencing, the_random_pointer_cycles_through_512_program_addresses)
{
    start();
    z80_ram[random_pointer - 0xF000] = 0x3A;
    z80_ram[random_pointer + 1 - 0xF000] = 0x0B;
    run_passes(1);
    EXPECT_EQ(ram(random_pointer) | ram(uint16_t(random_pointer + 1)) << 8, 0x0B3B);
    run_passes(1);
    EXPECT_EQ(ram(random_pointer) | ram(uint16_t(random_pointer + 1)) << 8, 0x093C);
}

} // namespace
