// The program from its reset: the boot with and without the test switch, the
// power-on EEPROM test, the halts on hardware errors and the stops that end a
// program that would otherwise hang.
#include <gtest/gtest.h>

#include <cstring>

#include "dustmoor/flow/boot.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "tests/support/child_process.h"

namespace {

const char* const no_frame_text = "no frame comes (the program waits for one where dustmoor/frame does not say, or "
                                  "is on an error page); the pointer to its next job is";

bool eeprom_is(const std::array<uint8_t, 128>& image)
{
    return std::memcmp(board.eeprom_image, image.data(), eeprom_size) == 0;
}

void stop_at_attract(int) { boot_probe.done = current_game_mode() == 1; }

struct boot_test : ::testing::Test {
    void SetUp() override { ASSERT_EQ(load_boot_program(boot_program()), nullptr); }
};

} // namespace

TEST_F(boot_test, boots_into_attract_mode_within_a_few_frames)
{
    run_boot(20, stop_at_attract);
    ASSERT_TRUE(boot_probe.done) << "game_mode " << int(current_game_mode());
    // Frame 1 ends at the main loop's first turn; the power-on mode then
    // takes three game frames: set-up, the layer job's end, attract.
    EXPECT_EQ(boot_probe.frames, 4);
    EXPECT_EQ(read_work_word(vblank_count), 3); // one game frame for each frame end after the first
    EXPECT_EQ(interrupt_depth(), 0u);
    EXPECT_TRUE(board.vt7310_latches.interrupt_control & 0x04);

    // The main loop's set-up: the settings copy, the coin records, the rings.
    std::array<uint8_t, 128> eeprom = boot_factory_eeprom();
    EXPECT_TRUE(eeprom_is(eeprom)) << "a boot without the test switch leaves the EEPROM as it was";
    for (uint32_t k = 0; k < 128; ++k)
        ASSERT_EQ(read_work_byte(free_play_setting + k), eeprom[k]) << "settings byte " << k;
    for (uint32_t player = 0; player < 4; ++player) {
        uint32_t record = coin_records + 5 * player;
        EXPECT_EQ(read_work_byte(record + 0), 0);
        EXPECT_EQ(read_work_byte(record + 1), boot_coins + boot_price_extra);
        EXPECT_EQ(read_work_byte(record + 2), boot_credits);
        EXPECT_EQ(read_work_byte(record + 3), boot_coins);
        EXPECT_EQ(read_work_byte(record + 4), boot_credits);
    }
    EXPECT_EQ(read_work_long(job_queue_read), read_work_long(job_queue_write));
    EXPECT_EQ(read_work_byte(pending_jobs), 0) << "the power-on layer job brought pending_jobs back";

    // The power-on mode's stereo code reached the sound latch in the next frame.
    EXPECT_EQ(board.sound_latches[0], 0xFB);
    // Its layer job blanked the fixed layer, with the side columns in tile 0x90.
    EXPECT_EQ(tile_byte(0x600000 + 2 * 20 + 1), 0x10);
    EXPECT_EQ(tile_byte(0x600000 + 2 * 13 + 1), 0x90);
    EXPECT_EQ(tile_byte(0x600000 + 2 * 50 + 1), 0x90);
    // The set-up blanked layers A and B.
    EXPECT_EQ(tile_byte(0x601000), 0x00);
    EXPECT_EQ(tile_byte(0x601001), 0x10);
    EXPECT_EQ(tile_byte(0x602FFF), 0x10);
}

TEST_F(boot_test, the_flip_setting_comes_from_eeprom_byte_30)
{
    std::array<uint8_t, 128> eeprom = boot_factory_eeprom();
    eeprom[30] = 1;
    seal_settings_image(eeprom);
    ASSERT_EQ(load_boot_program(boot_program(), eeprom), nullptr);
    run_boot(20, stop_at_attract);
    ASSERT_TRUE(boot_probe.done);
    EXPECT_EQ(tile_byte(0x603D00), 0x01);
    EXPECT_EQ(board.vs7320_registers[5], 0x03);
    EXPECT_EQ(board.vs7320_registers[0], 0x00);
    EXPECT_EQ(board.vs7320_registers[1], 0x5D);
    EXPECT_EQ(board.vs7320_registers[2], 0x03);
    EXPECT_EQ(read_work_byte(flip_shadow), 0x01);
    EXPECT_EQ(read_work_byte(sprite_register_shadow), 0x03);
}

namespace {

struct pattern_watch_record {
    bool counting_up_seen;   // byte 127 - i holds i
    bool counting_down_seen; // byte 127 - i holds 255 - i
    bool down_before_up;
    int frames_held;
    bool vblank_off_while_held;
    bool factory_at_first_frame;
};
pattern_watch_record pattern_watch;

void watch_eeprom_patterns(uint32_t address, uint16_t, uint16_t)
{
    if (address != 0x1C0200)
        return;
    bool up = true;
    bool down = true;
    for (uint32_t k = 0; k < 128; ++k) {
        up = up && board.eeprom_image[k] == 127 - k;   // i = 127 - k
        down = down && board.eeprom_image[k] == 128 + k; // 255 - i: byte 127 holds 255, byte 0 128
    }
    if (down && !pattern_watch.counting_up_seen)
        pattern_watch.down_before_up = true;
    pattern_watch.counting_up_seen |= up;
    pattern_watch.counting_down_seen |= down;
}

void install_pattern_watch() { board.write_observer_hook = watch_eeprom_patterns; }

void release_switch_after_three_frames(int frame)
{
    if (board.input_ports[5] == 0) {
        ++pattern_watch.frames_held;
        if (frame == 1)
            pattern_watch.factory_at_first_frame = eeprom_is(boot_factory_eeprom());
        pattern_watch.vblank_off_while_held = !(board.vt7310_latches.interrupt_control & 0x04);
        if (frame == 3)
            board.input_ports[5] = 1;
        return;
    }
    boot_probe.done = current_game_mode() == 1;
}

} // namespace

TEST_F(boot_test, the_test_switch_at_power_on_rewrites_the_eeprom_and_waits_for_its_release)
{
    // Settings chosen earlier, which the power-on test replaces.
    std::array<uint8_t, 128> earlier{};
    earlier.fill(0x33);
    seal_settings_image(earlier);
    ASSERT_EQ(load_boot_program(boot_program(), earlier), nullptr);
    pattern_watch = {};

    run_boot(30, release_switch_after_three_frames, true, install_pattern_watch);

    EXPECT_TRUE(pattern_watch.counting_up_seen);
    EXPECT_TRUE(pattern_watch.counting_down_seen);
    EXPECT_FALSE(pattern_watch.down_before_up);
    // Each pass of the release wait ends one frame, with no game frame.
    EXPECT_EQ(pattern_watch.frames_held, 3);
    EXPECT_TRUE(pattern_watch.vblank_off_while_held);
    EXPECT_TRUE(pattern_watch.factory_at_first_frame);
    // Then the boot goes on to attract with the factory settings.
    ASSERT_TRUE(boot_probe.done);
    EXPECT_TRUE(eeprom_is(boot_factory_eeprom()));
    EXPECT_EQ(read_work_byte(free_play_setting + 120), boot_signature[0]);
}

TEST_F(boot_test, a_bad_eeprom_halts_on_its_report)
{
    std::array<uint8_t, 128> eeprom = boot_factory_eeprom();
    eeprom[5] ^= 0x01; // the checksum no longer matches
    ASSERT_EQ(load_boot_program(boot_program(), eeprom), nullptr);
    run_boot(5, nullptr, false, install_halt_watch);
    EXPECT_TRUE(halt_watch.halted);
    EXPECT_EQ(boot_probe.frames, 0) << "the report halts without showing a frame";
    // Only the text of bit 0 (the long at 0x001E04) is printed.
    EXPECT_EQ(tile_byte(boot_error_text_cell(0)), 0x20);
    EXPECT_EQ(tile_byte(boot_error_text_cell(0) + 1), 'A' - 0x30);
    for (uint32_t bit = 1; bit < 15; ++bit)
        EXPECT_EQ(tile_byte(boot_error_text_cell(bit) + 1), 0x10) << "bit " << bit;
}

TEST_F(boot_test, a_wrong_rom_sum_halts_with_the_chip_bits)
{
    synthetic_program program = boot_program();
    put_word(program, 0x001CB4, 1); // all four (empty) chips now expect the sum 1
    ASSERT_EQ(load_boot_program(program), nullptr);
    run_boot(5, nullptr, false, install_halt_watch);
    EXPECT_TRUE(halt_watch.halted);
    EXPECT_EQ(tile_byte(boot_error_text_cell(0) + 1), 0x10);
    for (uint32_t bit = 1; bit <= 4; ++bit)
        EXPECT_EQ(tile_byte(boot_error_text_cell(bit) + 1), 'A' + bit - 0x30) << "bit " << bit;
    EXPECT_EQ(tile_byte(boot_error_text_cell(5) + 1), 0x10);
}

TEST_F(boot_test, a_rom_sum_error_ends_with_the_frame_watchdogs_report)
{
    child_result result = run_in_child([] {
        synthetic_program program = boot_program();
        put_word(program, 0x001CB4, 1);
        load_boot_program(program);
        run_boot(5);
    });
    EXPECT_EQ(result.exit_status, 3);
    // The halt comes after the work RAM test, whose address pattern leaves
    // 0x14151617 in the job pointer.
    EXPECT_NE(result.error_text.find(stop_line(no_frame_text, 0x151617, "", 0, 0x2600, 0)), std::string::npos)
        << result.error_text;
}

TEST_F(boot_test, a_rom_chip_sums_every_other_byte_of_its_blocks_into_a_word)
{
    // The fixture's chips (board_fixture.h): their marks show which bytes
    // each sum takes; the error word shifts left, with bit 0 set on a mismatch.
    struct chip_case {
        const char* name;
        uint32_t chip;
        uint16_t expected; // the word at the chip's expected-sum address
        uint16_t sum;
        uint32_t error_word;
    };
    const chip_case cases[] = {
        {"even bytes, up to the block's last", 0, 0x1080, 0x1080, 0x08},
        {"an odd start takes the odd bytes", 1, 0x3010, 0x3010, 0x08},
        {"two blocks, the second from start + 8192", 2, 0x2060, 0x2060, 0x08},
        {"a 16-bit sum that wraps", 3, 0xF000, 0xF000, 0x08},
        {"a mismatch sets bit 0 before the shift", 2, 0x2061, 0x2060, 0x0A},
    };
    for (const chip_case& c : cases) {
        SCOPED_TRACE(c.name);
        synthetic_program program = boot_program();
        put_rom_chips_with_bytes(program);
        put_word(program, rom_chip_expected(c.chip), c.expected);
        ASSERT_EQ(load_boot_program(program), nullptr);
        start_board_for_routines();
        uint32_t error_word = 0x04;
        uint32_t sum = 0xFFFF0000u;
        check_rom_chip(0x001C8C + 10 * c.chip, &error_word, &sum);
        EXPECT_EQ(sum, c.sum);
        EXPECT_EQ(error_word, c.error_word);
    }
}

TEST_F(boot_test, the_boot_sums_the_four_chips_of_the_table_and_reports_their_sums)
{
    synthetic_program program = boot_program();
    put_rom_chips_with_bytes(program);
    ASSERT_EQ(load_boot_program(program), nullptr);
    run_boot(20, stop_at_attract);
    EXPECT_TRUE(boot_probe.done) << "all four sums match";

    put_word(program, rom_chip_expected(2), 0x2061);
    ASSERT_EQ(load_boot_program(program), nullptr);
    run_boot(5, nullptr, false, install_halt_watch);
    EXPECT_TRUE(halt_watch.halted);
    for (uint32_t bit = 1; bit <= 4; ++bit) // chip k's bit is 4 - k
        EXPECT_EQ(tile_byte(boot_error_text_cell(bit) + 1), bit == 2 ? 'A' + bit - 0x30 : 0x10) << "bit " << bit;
    // The four sums in hex, five cells apart: 1080 3010 2060 F000.
    const char* printed = "1080301020601000";
    for (uint32_t k = 0; k < 16; ++k) {
        uint8_t digit = uint8_t(printed[k] - '0');
        if (k == 12)
            digit = 0x0F + 7; // F
        EXPECT_EQ(tile_byte(boot_sums_tile_address + 10 * (k / 4) + 2 * (k % 4) + 1), digit) << k;
    }
}

TEST_F(boot_test, loop_forever_stops_instead_of_hanging)
{
    child_result result = run_in_child([] { run_program(loop_forever, nullptr); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_NE(result.error_text.find(stop_line(no_frame_text, 0, "", 0, 0x2700, 0)), std::string::npos)
        << result.error_text;
}

namespace {

void silent_sound_board() {}

void connect_silent_sound_board()
{
    board.sound_catch_up_hook = silent_sound_board;
    board.sound_latches[2] = 0x00;
}

} // namespace

TEST_F(boot_test, a_sound_board_that_never_starts_stops_the_boot)
{
    child_result result = run_in_child([] { run_boot(5, nullptr, false, connect_silent_sound_board); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_NE(result.error_text.find(stop_line("the sound board does not start; its reply latch 0x5C0601 still reads",
                                               0, " after the boot waited 16 seconds of the board's time", 0,
                                               0x2600, 0)),
              std::string::npos)
        << result.error_text;
}

TEST_F(boot_test, boot_texts_print_one_cell_a_character)
{
    synthetic_program program = boot_program();
    // Two lines: "AB" at offset 0x0100 in colour 9 (attribute 0x20), "C" at 0x0200 in colour 2.
    put_bytes(program, 0x0A0000, {0x01, 0x00, 0x00, 0x09, 'A', 'B', '/', 0x02, 0x00, 0x00, 0x02, 'C', '?'});
    put_bytes(program, 0x0A0020, {'X', '/', 0x00, 0x60, 0x03, 0x00, 'Y', '?'});
    ASSERT_EQ(load_boot_program(program), nullptr);
    start_board_for_routines();
    print_boot_text(0x0A0000);
    EXPECT_EQ(tile_byte(0x600100), 0x20);
    EXPECT_EQ(tile_byte(0x600101), 'A' - 0x30);
    EXPECT_EQ(tile_byte(0x600103), 'B' - 0x30);
    EXPECT_EQ(tile_byte(0x600105), 0x00) << "the '/' is no character";
    EXPECT_EQ(tile_byte(0x600200), 0x40);
    EXPECT_EQ(tile_byte(0x600201), 'C' - 0x30);

    print_test_text(0xA0, 0x600010, 0x0A0020);
    EXPECT_EQ(tile_byte(0x600010), 0xA0);
    EXPECT_EQ(tile_byte(0x600011), 'X' - 0x30);
    EXPECT_EQ(tile_byte(0x600300), 0xA0);
    EXPECT_EQ(tile_byte(0x600301), 'Y' - 0x30);
}
