// The Z80 runtime: its clock against the 68000's, interrupts, the YM2151's
// timers and busy time, the memory map and the restart of the main loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/sample_streams.h"
#include "sound/tests/sound_test_program.h"
#include "sound/vp7330.h"
#include "sound/ym2151.h"
#include "tests/support/child_process.h"

using z80_runtime_test = sound_board_fixture;
using z80_memory_map_test = sound_board_fixture;

TEST_F(z80_runtime_test, the_clock_starts_at_half_the_68000_time_rounded_up)
{
    reset_at(0x42001);
    EXPECT_EQ(z80_runtime.z80_time, 0x21001u);
    // 100 hours of 68000 time: no overflow in the conversion.
    const uint64_t hours_100 = 100ull * 3600 * 16000000;
    reset_at(hours_100 + 3);
    EXPECT_EQ(z80_runtime.z80_time, hours_100 / 2 + 2);
    run_z80_to_time(hours_100 + 0x42000);
    EXPECT_GE(2 * z80_runtime.z80_time, hours_100 + 0x42000);
    EXPECT_GT(test_program.passes, 0);
}

TEST_F(z80_runtime_test, runs_the_reset_routine_once_then_passes_until_it_reaches_the_68000)
{
    run_z80_to_time(0x42000);
    EXPECT_EQ(test_program.resets, 1);
    EXPECT_EQ(test_program.initialisations, 1);
    EXPECT_GE(2 * z80_runtime.z80_time, 0x42000u);
    int passes = test_program.passes;
    uint64_t time = z80_runtime.z80_time;

    // A 68000 time behind the Z80's runs nothing.
    run_z80_to_time(0x40000);
    EXPECT_EQ(z80_runtime.z80_time, time);
    EXPECT_EQ(test_program.passes, passes);

    run_z80_to_time(0x84000);
    EXPECT_EQ(test_program.resets, 1);
    EXPECT_GT(test_program.passes, passes);
}

TEST_F(z80_runtime_test, timer_b_paces_the_main_loop_about_250_times_a_second)
{
    run_z80_to_time(16000000);
    // 14 x 16 x 64 chip clocks: 249.7 periods a second.
    EXPECT_GE(test_program.passes, 249);
    EXPECT_LE(test_program.passes, 250);
}

TEST_F(z80_runtime_test, timer_b_s_first_period_is_shortened_by_the_sample_count)
{
    z80_cycles(5000);
    z80_cycles(10);
    uint64_t start = z80_now();
    z80_write_byte(0xF800, 0x12);
    z80_write_byte(0xF801, 0xF2);
    z80_write_byte(0xF800, 0x14);
    z80_write_byte(0xF801, 0x0A); // load timer B, flag enabled
    uint64_t produced = fm_stream.produced_total;
    EXPECT_EQ(produced, samples_due(start)); // the stream was caught up to the write
    uint64_t first = chip_events.fm_timer_expiry[1];
    EXPECT_EQ(first, start + z80_cycles_for_chip_clocks((14 * 16 - produced % 16) * 64));
    EXPECT_LT(first - start, z80_cycles_for_chip_clocks(14 * 16 * 64));

    // The flag rises at the expiry, seen by the first block starting there.
    while (z80_runtime.z80_time < first)
        z80_cycles(1);
    EXPECT_EQ(z80_read_byte(0xF801) & 2, 0);
    z80_cycles(1);
    EXPECT_EQ(z80_read_byte(0xF801) & 2, 2);
    EXPECT_EQ(chip_events.fm_timer_expiry[1], first + z80_cycles_for_chip_clocks(14 * 16 * 64));
}

namespace {

std::vector<int> expiry_order;

// The board's timer callback, noting which timer each expiry reschedules.
void note_rescheduled_timer(void* context, int timer, int64_t clocks)
{
    expiry_order.push_back(timer);
    schedule_fm_timer(context, timer, clocks);
}

} // namespace

TEST_F(z80_runtime_test, timers_expiring_together_run_timer_a_first)
{
    struct expiry_case {
        uint64_t a;
        uint64_t b;
        std::vector<int> order;
    };
    const expiry_case cases[] = {
        {100, 100, {0, 1}}, // equal times: A first
        {100, 99, {1, 0}},  // B only when strictly earlier
        {99, 100, {0, 1}},
    };
    for (const expiry_case& c : cases) {
        z80_cycles(10);
        z80_write_byte(0xF800, 0x10);
        z80_write_byte(0xF801, 0xFF);
        z80_write_byte(0xF800, 0x11);
        z80_write_byte(0xF801, 0x00); // timer A: 4 x 64 chip clocks
        z80_write_byte(0xF800, 0x12);
        z80_write_byte(0xF801, 0xF2);
        z80_write_byte(0xF800, 0x14);
        z80_write_byte(0xF801, 0x0F); // both loaded, both flags enabled
        ym2151.timer_callback = note_rescheduled_timer;
        expiry_order.clear();
        uint64_t t = z80_now();
        chip_events.fm_timer_expiry[0] = t + c.a;
        chip_events.fm_timer_expiry[1] = t + c.b;
        z80_cycles(150);
        z80_cycles(1);
        EXPECT_EQ(expiry_order, c.order) << c.a << " " << c.b;
        EXPECT_EQ(z80_read_byte(0xF801) & 3, 3);
        // Each period counts from its own expiry.
        EXPECT_EQ(chip_events.fm_timer_expiry[0], t + c.a + z80_cycles_for_chip_clocks(4 * 64));
        EXPECT_EQ(chip_events.fm_timer_expiry[1], t + c.b + z80_cycles_for_chip_clocks(14 * 16 * 64));
        ym2151.timer_callback = schedule_fm_timer;
        z80_write_byte(0xF800, 0x14);
        z80_write_byte(0xF801, 0x30); // stop both, reset both flags
    }
}

TEST_F(z80_runtime_test, the_fm_chip_is_busy_for_144_cycles_after_a_data_write)
{
    z80_cycles(10);
    z80_write_byte(0xF800, 0x20);
    EXPECT_EQ(z80_read_byte(0xF801) & 0x80, 0); // a register select costs nothing
    z80_write_byte(0xF801, 0xC7);
    EXPECT_EQ(z80_read_byte(0xF801) & 0x80, 0x80);
    z80_cycles(133); // the next block starts 143 cycles after the write
    z80_cycles(1);
    EXPECT_EQ(z80_read_byte(0xF801) & 0x80, 0x80);
    z80_cycles(1);
    EXPECT_EQ(z80_read_byte(0xF801) & 0x80, 0);
}

TEST_F(z80_runtime_test, an_interrupt_waits_for_ei_and_is_taken_at_the_next_block)
{
    board.sound_latches[0] = 0x42;
    raise_sound_irq();
    z80_cycles(10);
    z80_cycles(10);
    EXPECT_TRUE(test_program.codes.empty());
    z80_enable_interrupts();
    uint64_t before = z80_runtime.z80_time;
    z80_cycles(10);
    ASSERT_EQ(test_program.codes.size(), 1u);
    EXPECT_EQ(test_program.codes[0], 0x42);
    EXPECT_EQ(test_program.interrupt_times[0], before + 13);
    EXPECT_EQ(z80_runtime.iff1, 0); // the handler returns with interrupts off
    // The block that was interrupted is charged after the handler.
    EXPECT_EQ(z80_runtime.z80_time, before + 13 + 42 + 10);
    z80_enable_interrupts();
    z80_cycles(10);
    EXPECT_EQ(test_program.codes.size(), 1u); // taken once
}

TEST_F(z80_runtime_test, a_second_code_before_the_window_replaces_the_first)
{
    connect_sound_board();
    run_z80_to_time(0x42000);
    board.sound_latches[0] = 0x81;
    board.z80_irq_hook();
    board.sound_latches[0] = 0x82;
    board.z80_irq_hook();
    run_z80_to_time(0x84000);
    ASSERT_EQ(test_program.codes.size(), 1u);
    EXPECT_EQ(test_program.codes[0], 0x82);
}

TEST_F(z80_runtime_test, block_copies_go_through_the_memory_map)
{
    for (int i = 0; i < 0x800; ++i)
        sound_rom[i] = uint8_t(i * 7);
    uint64_t before = z80_runtime.z80_time;
    z80_block_copy(0x0000, 0xF000, 0, z80_copy_up); // 65536 bytes, wrapping
    EXPECT_EQ(z80_runtime.z80_time - before, 65535u * 21);
    for (int i = 0; i < 0x800; ++i)
        ASSERT_EQ(z80_ram[i], uint8_t(i * 7)) << i;
    EXPECT_EQ(sound_rom[0x1000], 0); // program space is not written

    z80_ram[0] = 1;
    z80_ram[1] = 2;
    z80_ram[2] = 3;
    before = z80_runtime.z80_time;
    z80_block_copy(0xF002, 0xF012, 3, z80_copy_down);
    EXPECT_EQ(z80_runtime.z80_time - before, 2u * 21);
    EXPECT_EQ(z80_ram[0x10], 1);
    EXPECT_EQ(z80_ram[0x11], 2);
    EXPECT_EQ(z80_ram[0x12], 3);
}

TEST_F(z80_runtime_test, a_restart_drops_the_handler_and_resumes_the_passes)
{
    test_program.restart_on_code_fc = true;
    run_z80_to_time(0x42000);
    z80_ram[0x100] = 0x55;
    board.sound_latches[0] = 0xFC;
    raise_sound_irq();
    run_z80_to_time(0x84000);
    EXPECT_EQ(test_program.codes.size(), 1u);
    EXPECT_EQ(test_program.initialisations, 2);
    EXPECT_FALSE(test_program.ran_past_restart);
    EXPECT_GE(2 * z80_runtime.z80_time, 0x84000u);
    EXPECT_EQ(z80_runtime.running, 0);

    // Outside the passes the restart returns to its caller.
    restart_sound_main_loop();
    EXPECT_EQ(test_program.initialisations, 3);
}

TEST_F(z80_runtime_test, the_68000_s_hooks_catch_up_and_interrupt)
{
    connect_sound_board();
    ASSERT_NE(board.sound_catch_up_hook, nullptr);
    ASSERT_NE(board.z80_irq_hook, nullptr);
    board.cpu_time = 0x30000;
    board.sound_catch_up_hook();
    EXPECT_GE(2 * z80_runtime.z80_time, 0x30000u);
    EXPECT_EQ(board.sound_latches[2], 0x80); // the program has started
    board.sound_latches[0] = 0x90;
    board.z80_irq_hook();
    board.cpu_time = 0x60000;
    board.sound_catch_up_hook();
    ASSERT_EQ(test_program.codes.size(), 1u);
    EXPECT_EQ(test_program.codes[0], 0x90);
}

TEST_F(z80_memory_map_test, ram_latches_and_chip_ports)
{
    for (uint32_t a = 0xF000; a < 0xF800; ++a)
        z80_write_byte(uint16_t(a), uint8_t(a * 3));
    for (uint32_t a = 0xF000; a < 0xF800; ++a)
        ASSERT_EQ(z80_read_byte(uint16_t(a)), uint8_t(a * 3));
    z80_write_word(0xF010, 0x1234);
    EXPECT_EQ(z80_ram[0x10], 0x34);
    EXPECT_EQ(z80_read_word(0xF010), 0x1234);

    board.sound_latches[0] = 0x11;
    board.sound_latches[1] = 0x22;
    EXPECT_EQ(z80_read_byte(0xFA00), 0x11);
    EXPECT_EQ(z80_read_byte(0xFA01), 0x22);
    EXPECT_EQ(z80_read_byte(0xF800), 0xFF);
    EXPECT_EQ(z80_read_byte(0xF900), 0);
    EXPECT_EQ(z80_read_byte(0xFC00), 0);
    EXPECT_EQ(z80_read_byte(0xFA30), 0);

    // Sound-to-main bytes reach the 68000 only once the board is connected,
    // and the Z80 reads the PCM chip at those addresses.
    z80_write_byte(0xFA02, 0x81);
    EXPECT_EQ(board.sound_latches[2], 0);
    EXPECT_EQ(sound_board_state.sound_to_main[0], 0x81);
    connect_sound_board();
    z80_write_byte(0xFA02, 0x83);
    z80_write_byte(0xFA03, 0x84);
    EXPECT_EQ(board.sound_latches[2], 0x83);
    EXPECT_EQ(board.sound_latches[3], 0x84);
    EXPECT_EQ(z80_read_byte(0xFA02), 0);
    EXPECT_EQ(z80_read_byte(0xFA03), 0);

    // The PCM chip's registers and playing flags.
    z80_write_byte(0xFA08, 0x00);
    z80_write_byte(0xFA0A, 0xFF);
    z80_write_byte(0xFA0B, 0xFF);
    z80_write_byte(0xFA2F, 2);
    z80_write_byte(0xFA28, 0x01);
    EXPECT_EQ(vp7330.voices[0].length, 0xFFFF);
    EXPECT_EQ(z80_read_byte(0xFA29), 0x01);

    // The FM chip's register select and data ports.
    z80_write_byte(0xF800, 0x28);
    z80_write_byte(0xF801, 0x4A);
    EXPECT_EQ(ym2151.regs[0x28], 0x4A);

    // Writes to the program space change nothing.
    z80_write_byte(0x0100, 0x99);
    EXPECT_EQ(sound_rom[0x100], 0);
}

namespace {

uint8_t reader_bytes[0x10000];
bool reader_present[0x10000];

const uint8_t* test_reader(uint32_t address)
{
    return address < 0x10000 && reader_present[address] ? &reader_bytes[address] : nullptr;
}

} // namespace

TEST_F(z80_memory_map_test, program_bytes_come_from_the_reader_or_the_sound_rom)
{
    sound_rom[0x1234] = 0x5A;
    EXPECT_EQ(z80_read_byte(0x1234), 0x5A);
    EXPECT_EQ(z80_read_byte(0xEFFF), 0);

    std::memset(reader_present, 0, sizeof reader_present);
    reader_present[0x1234] = true;
    reader_bytes[0x1234] = 0xA5;
    board.sound_rom_reader = test_reader;
    EXPECT_EQ(z80_read_byte(0x1234), 0xA5);

    board.frame_count = 7;
    child_result result = run_in_child([] { z80_read_byte(0x1235); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text, "The sound program read data at 1235 in frame 7, where it has none\n");
}

TEST_F(z80_memory_map_test, chip_writes_take_effect_at_the_sample_of_their_time)
{
    sample_rom[0x100] = 0x40;
    z80_cycles(10000);
    z80_cycles(10); // the accesses below are at time 10000
    z80_write_byte(0xFA08, 0xFF);
    z80_write_byte(0xFA09, 0x0F);
    z80_write_byte(0xFA0C, 0x00);
    z80_write_byte(0xFA0D, 0x01);
    z80_write_byte(0xFA0F, 0x7F);
    z80_write_byte(0xFA2C, 0x01);
    z80_write_byte(0xFA2A, 0x01);
    z80_write_byte(0xFA2F, 2);
    uint64_t key_time = z80_now();
    z80_write_byte(0xFA28, 0x01);
    EXPECT_EQ(pcm_stream.produced_total, samples_due(key_time));
    z80_cycles(20000);
    catch_up_pcm_stream(z80_runtime.z80_time);
    uint64_t first = samples_due(key_time);
    ASSERT_GT(pcm_stream.pending_count / 2, first + 1);
    EXPECT_EQ(pcm_stream.pending[2 * (first - 1)], 0.0f);
    EXPECT_NE(pcm_stream.pending[2 * first], 0.0f);
}

TEST(sound_time_conversions, the_first_time_a_sample_is_due_matches_the_samples_due)
{
    // Around the ends of the 64-bit shortcuts and far beyond them.
    const uint64_t samples[] = {0, 1, 2, 944, 945, 55930, (1ull << 34) - 1, 1ull << 34, (1ull << 34) + 1,
                                630000000000ull, 5000000000000ull, 1ull << 44};
    for (uint64_t k : samples) {
        uint64_t t = time_when_due(k);
        EXPECT_EQ(samples_due(t), k + 1) << k;
        EXPECT_EQ(samples_due(t - 1), k) << k;
    }
    // Past 2^42 Z80 cycles (about 150 hours) the products need 128 bits.
    for (uint64_t t : {(1ull << 42) - 1, 1ull << 42, (1ull << 42) + 1, 1ull << 50}) {
        unsigned __int128 exact = static_cast<unsigned __int128>(t - 1) * 3579545u / 512000000u + 1;
        EXPECT_EQ(samples_due(t), uint64_t(exact)) << t;
    }
    EXPECT_EQ(z80_cycles_for_chip_clocks(64), 144u);
    EXPECT_EQ(z80_cycles_for_chip_clocks(3579545), 8000000u);
    EXPECT_EQ(z80_cycles_for_chip_clocks(1ull << 41), uint64_t((static_cast<unsigned __int128>(1ull << 41) * 8000000u + 3579544u) / 3579545u));
    EXPECT_EQ(z80_time_for_cpu_time(~0ull), 1ull << 63);
}
