// The sound board's frame: samples due and taken, mixing, hashes, the sound
// tables and the start.
#include <gtest/gtest.h>

#include "assets/assets_loader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sound/sample_streams.h"
#include "tests/support/signal_analysis.h"
#include "sound/tests/sound_test_program.h"
#include "sound/vp7330.h"
#include "sound/ym2151.h"
#include "tests/support/child_process.h"

using sound_frame_test = sound_board_fixture;
using sound_table_test = sound_board_fixture;

namespace {

// Copies the samples out, since the board reuses its output buffer in the next frame. The count is
// of 16-bit values, two for each stereo sample.
std::vector<int16_t> frame_output(uint64_t cpu_time)
{
    run_sound_frame(cpu_time);
    uint32_t count = 0;
    const int16_t* values = get_sound_output(&count);
    return std::vector<int16_t>(values, values + count);
}

// A zero byte still multiplies an FNV-1a hash by its prime, so the result depends on the number of
// bytes and shows a wrong length even in silence.
uint64_t hash_of_zero_bytes(size_t n)
{
    std::vector<uint8_t> zeros(n, 0);
    return fnv1a_add(fnv1a_basis, zeros.data(), n);
}

} // namespace

TEST(sound_mixing, pcm_is_weighted_0_7_then_truncated_and_clamped)
{
    struct mix_case {
        float pcm;
        float fm;
        int16_t expected;
    };
    // Values over 32768 are exact in a float, so 1.75 steps really tests truncation. The rows at
    // 32767 and -32768 land on the limits themselves, those beyond them on the clamp.
    const mix_case cases[] = {
        {0.0f, 0.0f, 0},
        {1.0f, 0.5f, 32767},              // 39321.6
        {-1.0f, -1.0f, -32768},           // -55705.6
        {0.5f, 0.0f, 11468},              // 11468.8 truncated
        {-0.5f, 0.0f, -11468},            // towards zero, not down
        {0.0f, -0.5f / 32768, 0},         // -0.5 of a step is 0
        {0.0f, 1.75f / 32768, 1},
        {0.25f, 0.25f, 13926},            // (0.175 + 0.25) x 32768 = 13926.4
        {0.0f, 32767.0f / 32768, 32767},
        {0.0f, -1.0f, -32768},
        {1.0f, 0.0f, 22937},              // 22937.6
    };
    for (const mix_case& c : cases)
        EXPECT_EQ(mix_sample(c.pcm, c.fm), c.expected) << c.pcm << " " << c.fm;
}

// At time 0 no sample is due, so both streams give up nothing and the hash stays at its basis.
TEST_F(sound_frame_test, a_frame_at_time_0_is_empty_and_a_silent_frame_hashes_its_zero_floats)
{
    EXPECT_TRUE(frame_output(0).empty());
    EXPECT_EQ(sound_output_hash(), fnv1a_basis);

    // 0x42000 clocks at 16 MHz last 16.896 ms, or 944.9999 samples at 3579545 / 64 a second; 945
    // are due, which makes 1890 values.
    std::vector<int16_t> frame = frame_output(0x42000);
    ASSERT_EQ(frame.size(), 1890u);
    for (int16_t v : frame)
        ASSERT_EQ(v, 0);
    // 945 stereo samples of two 4-byte floats from each chip.
    EXPECT_EQ(sound_output_hash(), hash_of_zero_bytes(945 * 2 * 4 * 2));
    // The fixed number catches a change in the hash function itself, which would move both sides
    // of the comparison above alike.
    EXPECT_EQ(sound_output_hash(), 0xa7326ce8138b8065ull) << std::hex << sound_output_hash();
}

TEST_F(sound_frame_test, frames_take_exactly_the_samples_due_at_their_ends)
{
    // Around frame 8276, whose end falls 944 samples after the previous one.
    const uint64_t first_frame = 8270;
    reset_at(first_frame * frame_cycles);
    // The reset starts both streams' totals at this same count, so the frames below add up from
    // it.
    uint64_t start_due = samples_due(z80_time_for_cpu_time(first_frame * frame_cycles));
    uint64_t taken = 0;
    std::vector<size_t> sizes;
    for (uint64_t n = first_frame + 1; n <= first_frame + 10; ++n) {
        uint64_t t = n * frame_cycles;
        std::vector<int16_t> frame = frame_output(t);
        taken += frame.size() / 2;
        sizes.push_back(frame.size() / 2);
        // Compares running totals, not single frames: a sample lost or taken twice would show in
        // every later frame.
        EXPECT_EQ(start_due + taken, samples_due(z80_time_for_cpu_time(t))) << n;
        EXPECT_EQ(fm_stream.taken_total, start_due + taken);
        EXPECT_EQ(pcm_stream.taken_total, start_due + taken);
    }
    // A frame is a little under 945 samples, and the shortfall adds up to one whole sample at the
    // sixth entry, frame 8270 + 6.
    std::vector<size_t> expected = {945, 945, 945, 945, 945, 944, 945, 945, 945, 945};
    EXPECT_EQ(sizes, expected);
}

// Had the streams started from sample 0, the first frame would owe about 55930 x 360000, or 2 x
// 10^10, samples.
TEST_F(sound_frame_test, a_board_100_hours_on_runs_whole_frames)
{
    // The division rounds down to a whole frame. The product is 5.76 x 10^12 clocks, far beyond 32
    // bits, hence the ull.
    const uint64_t frame = 100ull * 3600 * 16000000 / frame_cycles;
    reset_at(frame * frame_cycles);
    for (uint64_t n = frame + 1; n <= frame + 3; ++n) {
        size_t size = frame_output(n * frame_cycles).size() / 2;
        EXPECT_TRUE(size == 944 || size == 945) << size;
    }
    // A pass ends after the timer B flag is seen, so this also shows the timer running from a late
    // start.
    EXPECT_GT(test_program.passes, 0);
}

TEST_F(sound_frame_test, a_frame_time_behind_the_board_takes_nothing_and_never_wraps)
{
    frame_output(2 * frame_cycles);
    uint64_t taken = fm_stream.taken_total;
    // The polls pushed the clock on; the frame end is earlier.
    board.cpu_time = 2 * frame_cycles + 0x20000;
    catch_up_sound_board();
    // 0x1000 clocks are about 14 samples, so the target lies behind taken_total. An unsigned
    // difference would wrap to a huge count there; take_stream_samples takes 0 instead.
    EXPECT_TRUE(frame_output(2 * frame_cycles - 0x1000).empty());
    EXPECT_EQ(fm_stream.taken_total, taken);
    EXPECT_EQ(sound_output_hash(), fnv1a_basis);
    // As the empty frame left the totals alone, the next one is full again and ends on the samples
    // due.
    EXPECT_EQ(frame_output(3 * frame_cycles).size(), 1890u);
    EXPECT_EQ(fm_stream.taken_total, samples_due(z80_time_for_cpu_time(3 * frame_cycles)));
}

TEST_F(sound_frame_test, the_frame_mixes_pcm_at_0_7_with_fm)
{
    // A looping one-byte PCM sample of 64, centre pan, full volume.
    sample_rom[0x200] = 64;
    vp7330_write(0x0C, 0x00);
    vp7330_write(0x0D, 0x02);
    vp7330_write(0x0F, 0x7F);
    vp7330_write(0x2C, 0x04);
    vp7330_write(0x2A, 0x01);
    vp7330_write(0x2F, 0x02);
    vp7330_write(0x28, 0x01);
    std::vector<int16_t> frame = frame_output(frame_cycles);
    ASSERT_EQ(frame.size(), 1890u);
    keep_test_output_stereo(frame.data(), frame.size() / 2);
    // 64 x 127 x 46341 >> 15 = 11494; x 0.7 = 8045.8.
    for (int16_t v : frame)
        ASSERT_EQ(v, 8045);

    // An FM tone on top: every value is the PCM part plus the FM sample.
    ym2151_write(0, 0x20);
    // Both sides on and connection 7, where each operator goes straight to the output, so operator
    // 4 sounds without the other three.
    ym2151_write(1, 0xC7);
    ym2151_write(0, 0x98); // operator 4 of channel 0: attack rate 31
    ym2151_write(1, 0x1F);
    ym2151_write(0, 0x28);
    ym2151_write(1, 0x4A);
    ym2151_write(0, 0x08);
    // Keys on operator 4 alone, last, when its pitch and attack rate are already set.
    ym2151_write(1, 0x40);
    frame = frame_output(2 * frame_cycles);
    ASSERT_EQ(frame.size(), 1890u);
    keep_test_output_stereo(frame.data(), frame.size() / 2, "with_fm");
    // The sum is truncated once, so adding 8045 to the FM value would not do: with FM at -9000,
    // 8045.8 - 9000 gives -954, not -955. The taken floats stay readable until the next frame.
    for (size_t i = 0; i < frame.size(); ++i)
        ASSERT_EQ(frame[i], mix_sample(11494.0f / 32768, fm_stream.taken[i])) << i;
    int16_t highest = 0;
    for (int16_t v : frame)
        highest = std::max(highest, v);
    // The comparison above would also hold for a silent FM stream; this proves that the tone is
    // there.
    EXPECT_GT(highest, 8045 + 7000);
}

TEST_F(sound_frame_test, the_ram_hash_covers_0xf000_to_0xf77f_and_the_sound_to_main_bytes)
{
    // No program code has run yet after the reset at time 0, so the RAM and the two bytes are
    // still zero.
    uint64_t empty = sound_ram_hash();
    EXPECT_EQ(empty, hash_of_zero_bytes(0x780 + 2));
    // 0xF780 is the first address past the hashed part and 0xF77F, written below, the last one in
    // it.
    z80_write_byte(0xF780, 1);
    z80_write_byte(0xF7FF, 1);
    EXPECT_EQ(sound_ram_hash(), empty);
    z80_write_byte(0xF77F, 1);
    uint64_t changed = sound_ram_hash();
    EXPECT_NE(changed, empty);
    z80_write_byte(0xFA03, 0x80);
    EXPECT_NE(sound_ram_hash(), changed);
    reset_at(0);
    EXPECT_EQ(sound_ram_hash(), empty);
}

TEST_F(sound_frame_test, a_reset_clears_the_board_and_restarts_the_program)
{
    frame_output(frame_cycles);
    z80_write_byte(0xF100, 9);
    reset_at(0);
    EXPECT_EQ(z80_ram[0x100], 0);
    // The program's start had written 0x2A to this register, and its timer B was running; neither
    // may carry over into the new run.
    EXPECT_EQ(ym2151.regs[0x14], 0);
    EXPECT_EQ(chip_events.fm_timer_expiry[1], z80_time_off);
    EXPECT_EQ(fm_stream.pending_count, 0u);
    // The reset only prepares the board. The program's own reset routine runs when a frame moves
    // the time on, hence 0 here and 1 after it.
    EXPECT_EQ(test_program.resets, 0);
    frame_output(frame_cycles);
    EXPECT_EQ(test_program.resets, 1);
}

namespace {

// Nonzero where presence_reader has a byte. It keeps its contents from test to test, so each test
// that uses it fills it first.
uint8_t reader_present[0x10000];

const uint8_t* presence_reader(uint32_t address)
{
    return address < 0x10000 && reader_present[address] ? &sound_rom[address] : nullptr;
}

// 13 is odd, so 256 neighbouring addresses hold 256 different values and a copy shifted by a few
// bytes is noticed.
void fill_sound_rom()
{
    for (uint32_t a = 0; a < sound_rom_size; ++a)
        sound_rom[a] = uint8_t(a * 13 + 1);
}

} // namespace

TEST_F(sound_table_test, without_a_reader_the_tables_point_into_the_sound_rom)
{
    for (int i = 0; i < sound_table_count; ++i)
        EXPECT_EQ(sound_table_pointers[i], &sound_rom[sound_table_records[i].address]) << i;
}

TEST_F(sound_table_test, a_reader_gives_copies_that_may_begin_at_the_257th_address)
{
    fill_sound_rom();
    std::memset(reader_present, 1, sizeof reader_present);
    // The first table's first 256 addresses are missing.
    std::memset(reader_present + 0x161C, 0, 256);
    // A gap inside a table is no error; it reads as 0.
    reader_present[0x2000] = 0;
    // Calls reset_sound_board directly from here on, because reset_at would remove the reader and
    // clear the ROM.
    board.sound_rom_reader = presence_reader;
    ASSERT_EQ(reset_sound_board(), nullptr);
    const uint8_t* table = sound_table_pointers[0];
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table, &sound_rom[0x161C]);
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(table[k], 0) << k;
    // 0x161C + 256 = 0x171C, the last address the search for a table's start looks at.
    EXPECT_EQ(table[256], sound_rom[0x171C]);
    EXPECT_EQ(table[0x2000 - 0x161C], 0);
    EXPECT_EQ(table[0x2001 - 0x161C], sound_rom[0x2001]);
    // Copies run to 0xEFFF and end in four spare zero bytes.
    EXPECT_EQ(table[0xEFFF - 0x161C], sound_rom[0xEFFF]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(table[0xF000 - 0x161C + k], 0);
    const uint8_t* last = sound_table_pointers[sound_table_count - 1];
    EXPECT_EQ(last[0], sound_rom[0x6531]);
}

// Every table reads, at each offset of its copy, the byte the reader gives at
// that address (0 where it gives none) up to 0xEFFF, then four zero bytes,
// whatever the gaps between and inside the tables.
TEST_F(sound_table_test, every_tables_copy_holds_the_readers_bytes_to_its_end)
{
    fill_sound_rom();
    // Leaves out 7 addresses in every 35, and a hole from 0x4000 to 0x46FF. The table at 0x460F
    // lies in the hole but finds a byte 241 addresses on, at 0x4700, within the 256 steps allowed.
    for (uint32_t a = 0; a < sizeof reader_present; ++a)
        reader_present[a] = (a / 7) % 5 != 0 && !(a >= 0x4000 && a < 0x4700);
    board.sound_rom_reader = presence_reader;
    ASSERT_EQ(reset_sound_board(), nullptr);
    for (int i = 0; i < sound_table_count; ++i) {
        const uint32_t address = sound_table_records[i].address;
        const uint8_t* table = sound_table_pointers[i];
        ASSERT_NE(table, nullptr) << i;
        for (uint32_t z = address; z < 0xF004; ++z) {
            uint8_t expected = z < 0xF000 && reader_present[z] ? sound_rom[z] : 0;
            ASSERT_EQ(table[z - address], expected) << sound_table_records[i].name << " at " << z;
        }
    }
    // A second reset copies again from the assets as they are then.
    sound_rom[0x6531] ^= 0xFF;
    // 0x6531 / 7 is 3700, a multiple of 5, so the pattern had left this address out and the first
    // copy held 0 there.
    reader_present[0x6531] = 1;
    ASSERT_EQ(reset_sound_board(), nullptr);
    // Reads the pointer afresh, as the reset freed the copy that the earlier pointers led into.
    EXPECT_EQ(sound_table_pointers[sound_table_count - 1][0], sound_rom[0x6531]);
}

TEST_F(sound_table_test, a_table_with_no_byte_in_its_first_257_addresses_is_in_no_asset)
{
    fill_sound_rom();
    std::memset(reader_present, 1, sizeof reader_present);
    // One address more than in the test that succeeds: 0x171C is missing too, and the search goes
    // no further.
    std::memset(reader_present + 0x161C, 0, 257);
    board.sound_rom_reader = presence_reader;
    const char* message = reset_sound_board();
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "a sound table is in no asset");
}

TEST_F(sound_table_test, assets_without_sound_data_log_that_the_board_plays_silence)
{
    // Which program the board runs is chosen by the assets: none of their
    // sound data means the silent stand-in, said once.
    auto load_sound_region = [](bool with_data) {
        assets_region_target targets[assets_max_regions];
        board_region_targets(targets);
        begin_assets_load(assets_pack_spec, targets);
        uint8_t byte = 0;
        if (with_data)
            add_region_piece(region_sound, 0x0000, &byte, 1);
        finish_assets_load();
        // The fixture had chosen the test program; with none chosen, the reset decides by the
        // assets.
        next_sound_program = nullptr;
    };
    // The message is held back by a static flag for the whole process, so a child process gives a
    // known start and its own stderr. Two resets must print it once.
    child_result result = run_in_child([&] {
        load_sound_region(false);
        reset_sound_board();
        reset_sound_board();
        std::fprintf(stderr, "%s\n", sound_program.main_loop_pass == silent_sound_program.main_loop_pass ? "silent" : "game");
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text, "Sound board: the assets hold no sound data, so it plays silence\nsilent\n");

    // A single byte in the region is enough to count as sound data. The ROM and reader are filled
    // so that the tables resolve.
    result = run_in_child([&] {
        load_sound_region(true);
        fill_sound_rom();
        std::memset(reader_present, 1, sizeof reader_present);
        board.sound_rom_reader = presence_reader;
        reset_sound_board();
        std::fprintf(stderr, "%s\n", sound_program.main_loop_pass == silent_sound_program.main_loop_pass ? "silent" : "game");
    });
    EXPECT_EQ(result.error_text, "game\n");
}
