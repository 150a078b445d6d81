// The input test, the sound test and the ROM check: what they draw, the
// sound codes they send, and the graphics-ROM sums with their comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dustmoor/flow/rom_checks.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/test_mode/test_mode_support.h"

namespace {

// The tests on this fixture call the page routines directly, one call standing for one frame,
// without going through the boot or the menu.
struct pages_test : ::testing::Test {
    void SetUp() override
    {
        load_test_mode_program();
        start_test_mode_routines();
    }
};

// One frame of player 1's joystick as the vertical-blank handler latches it.
uint8_t held_before = 0;
// Passes the previous frame's buttons along with the new ones, so a button counts as newly pressed
// only after a frame without it. held_before outlives a test, so each test that uses this function
// sets it to 0 first.
void frame_with(uint8_t held)
{
    set_player_1(held, held_before);
    held_before = held;
}

} // namespace

TEST_F(pages_test, the_input_test_shows_each_control_and_leaves_row_4_alone)
{
    uint32_t column_2 = 0x60052A + 18;
    // Row 4 belongs to no control; a marker there shows whether the routine writes to it.
    write_cell(column_2 + 128 * 4, 0x40, 0x33);
    set_player_1(0, 0);
    write_work_byte(raw_inputs + 1, 0x21); // player 2: left and jump
    write_work_byte(coin_service_inputs, 0x22); // coin 2 and player 2's service button
    run_input_test();
    // The screen row of each input bit, skipping row 4. 0x21 sets bits 0 and 5, so player 2's
    // marks belong in rows 0 and 6, while player 1's column 18 bytes to the left stays at 0.
    const uint8_t rows[6] = {0, 1, 2, 3, 5, 6};
    for (uint32_t bit = 0; bit < 6; ++bit) {
        bool set = bit == 0 || bit == 5;
        EXPECT_EQ(cell_code(column_2 + 128 * rows[bit]), set ? 1 : 0) << "bit " << bit;
        EXPECT_EQ(cell_attribute(column_2 + 128 * rows[bit]), set ? 0x20 : 0x00) << "bit " << bit;
        EXPECT_EQ(cell_code(0x60052A + 128 * rows[bit]), 0) << "player 1, bit " << bit;
    }
    EXPECT_EQ(cell_code(column_2 + 128 * 4), 0x33);
    EXPECT_EQ(cell_attribute(column_2 + 128 * 4), 0x40);
    EXPECT_EQ(cell_code(column_2 + 128 * 8), 1) << "the service button";
    EXPECT_EQ(cell_code(0x60052A + 128 * 8), 0);
    EXPECT_EQ(cell_code(0x600AC8 + 128 * 1), 1) << "coin 2";
    EXPECT_EQ(cell_code(0x600AC8), 0);
    // Player 2's joystick picture for direction bits 1 (left): three, eight and three cells.
    uint32_t joystick = 0x60031E + 18;
    // These are the last cells of the three rows: three cells end at index 2, eight at index 7.
    EXPECT_EQ(cell_code(joystick + 2 * 2), 0x12);
    EXPECT_EQ(cell_code(joystick + 128 + 2 * 7), 0x12);
    EXPECT_EQ(cell_code(joystick + 256 + 2 * 2), 0x12);
    EXPECT_EQ(cell_attribute(joystick), 0x40);
}

TEST_F(pages_test, the_input_test_ends_only_when_players_1_and_2_hold_shoot)
{
    write_work_byte(game_phase, 4);
    write_work_byte(game_phase_step, 2);
    // Shoot is held in both frames, so it is not a new press; the page looks at what is held.
    set_player_1(shoot, shoot);
    run_input_test();
    EXPECT_EQ(work_byte(game_phase), 4);
    write_work_byte(raw_inputs + 1, shoot);
    run_input_test();
    EXPECT_EQ(read_work_long(mode_countdown), 0u);
}

TEST_F(pages_test, a_held_direction_repeats_the_sound_code_after_30_frames_then_every_8)
{
    write_work_byte(sound_test_line, 2);
    write_work_byte(sound_test_sent, 1);
    write_work_byte(sound_test_code, 0xFE);
    held_before = 0;
    std::vector<int> change_frames;
    uint8_t code = 0xFE;
    for (int frame = 0; frame < 60; ++frame) {
        // Emptied every frame, so that a code sent on the wrong frame cannot hide among earlier
        // ones.
        clear_queues();
        frame_with(right);
        run_sound_test();
        if (work_byte(sound_test_code) != code) {
            code = work_byte(sound_test_code);
            change_frames.push_back(frame);
            EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0xF9, code})) << "frame " << frame;
            uint8_t low = code & 0x0F;
            // Cell codes are characters less 0x30. The letters start 7 places after the digit 9,
            // so 0xF becomes 22, which is 'F' - 0x30.
            EXPECT_EQ(cell_code(0x6005C6), low < 10 ? low : low + 7) << "frame " << frame;
        } else {
            EXPECT_TRUE(queued_sounds().empty()) << "frame " << frame;
        }
    }
    // The press itself counts at frame 0, the first repeat comes at 30 and the others 8 apart; the
    // next would be 62, past the loop. Five changes take 0xFE through 0xFF, 0, 1 and 2 to 3.
    EXPECT_EQ(change_frames, (std::vector<int>{0, 30, 38, 46, 54}));
    EXPECT_EQ(work_byte(sound_test_code), 0x03) << "0xFE + 5 wraps through 0";
    // Left wins over right on a new press.
    clear_queues();
    // A frame without buttons, so that left and right together count as a new press.
    frame_with(0);
    run_sound_test();
    frame_with(left | right);
    run_sound_test();
    EXPECT_EQ(work_byte(sound_test_code), 0x02);
}

TEST_F(pages_test, the_sound_lines_send_their_sounds_once_until_the_line_changes)
{
    test_step_open_sound_test();
    EXPECT_EQ(work_byte(sound_test_line), 0);
    clear_queues();
    held_before = 0;
    for (int frame = 0; frame < 3; ++frame) {
        frame_with(0);
        run_sound_test();
    }
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x97}));
    clear_queues();
    frame_with(down);
    run_sound_test();
    EXPECT_EQ(work_byte(sound_test_line), 1);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0xF9}));
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x197A, 0x197D}));
    clear_queues();
    frame_with(0);
    run_sound_test();
    frame_with(up);
    run_sound_test();
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0x97}));
    // This only latches a release, without running the page, so that the second up is a new press.
    frame_with(0);
    frame_with(up);
    run_sound_test();
    EXPECT_EQ(work_byte(sound_test_line), 2) << "0 wraps to 2";
    clear_queues();
    frame_with(shoot);
    run_sound_test();
    EXPECT_EQ(read_work_long(mode_countdown), 0u);
}

TEST_F(pages_test, a_shoot_press_after_the_first_bank_ends_the_tile_sums)
{
    // Covers twice the 0x2000 bytes that make up the first bank's expected sums. The first sum is
    // 0xF800 after one bank and would be 0xF000 after the second, so reading on too far changes
    // it.
    for (uint32_t k = 0; k < 0x4000; ++k)
        tile_rom[k] = uint8_t(k * 3 + 1);
    uint32_t expected[4] = {};
    for (uint32_t n = 0; n < 2048; ++n)
        for (uint32_t i = 0; i < 4; ++i)
            expected[i] = uint16_t(expected[i] + tile_rom[4 * n + i]);
    set_player_1(0, 0);
    // The port is active low, so a cleared bit is a press. The latched buttons were set to 0 just
    // before, which leaves the port as the only place where the press can be seen.
    board.input_ports[1] = uint8_t(~shoot);
    write_work_byte(rom_check_skip, 0);
    // The set bit above the low word must survive: a 32-bit addition would carry into it, a 16-bit
    // one leaves it alone.
    uint32_t sums[4] = {0x10000, 0, 0, 0};
    sum_tile_roms(&sums[0], &sums[1], &sums[2], &sums[3]);
    EXPECT_EQ(work_byte(rom_check_skip), 255);
    EXPECT_EQ(sums[0], 0x10000 | expected[0]) << "16-bit additions";
    for (uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(sums[i], expected[i]) << "sum " << i;
    EXPECT_EQ(board.vt7310_latches.tile_rom_readback, 0);
    EXPECT_EQ(work_byte(port_1c0300_shadow) & 0x08, 0);

    // Without the press all 32 banks are summed.
    board.input_ports[1] = 0xFF;
    write_work_byte(rom_check_skip, 0);
    uint32_t all[4] = {};
    sum_tile_roms(&all[0], &all[1], &all[2], &all[3]);
    EXPECT_EQ(work_byte(rom_check_skip), 0);
    EXPECT_NE(all[0], expected[0]);
}

TEST_F(pages_test, the_countdown_starts_at_7_and_falls_every_59_frames)
{
    write_work_byte(phase_countdown, 7);
    write_work_byte(flow_byte_104008, 59);
    write_work_byte(rom_check_running, 1);
    write_work_byte(game_phase_step, 3);
    set_player_1(0, 0);
    run_rom_check_countdown();
    EXPECT_EQ(cell_code(test_countdown_cell), 7);
    // With the call above this makes 59 calls, enough for one count. The next 59 * 6 take the
    // remaining six counts down to 0.
    for (int frame = 1; frame < 59; ++frame)
        run_rom_check_countdown();
    EXPECT_EQ(work_byte(phase_countdown), 6);
    for (int frame = 0; frame < 59 * 6; ++frame)
        run_rom_check_countdown();
    EXPECT_EQ(work_byte(phase_countdown), 0);
    for (int frame = 0; frame < 100; ++frame)
        run_rom_check_countdown();
    EXPECT_EQ(work_byte(phase_countdown), 0) << "it stops at 0";
    EXPECT_EQ(work_byte(game_phase_step), 3) << "job 18 still runs";

    // rom_check_running is still 1, so this press abandons a check in progress: it sets the skip
    // flag and goes back to step 0 without showing a result.
    set_player_1(shoot, 0);
    clear_queues();
    run_rom_check_countdown();
    EXPECT_EQ(work_byte(rom_check_skip), 255);
    EXPECT_EQ(queued_sounds(), (std::vector<uint8_t>{0xFF}));
    EXPECT_EQ(work_byte(game_phase_step), 0) << "back to the menu";
}

TEST_F(pages_test, the_result_prints_one_text_for_each_failed_sum)
{
    // Text 10 appears in every case, and a wrong sum i adds text 11 + i: wrong sums 0 and 3 give
    // 11 and 14.
    struct result_case {
        uint16_t sums[4];
        std::vector<uint32_t> texts;
    };
    const result_case cases[] = {
        {{test_expected_sums[0], test_expected_sums[1], test_expected_sums[2], test_expected_sums[3]}, {10}},
        {{1, test_expected_sums[1], test_expected_sums[2], 0x7777}, {10, 11, 14}},
        {{test_expected_sums[0], 2, 3, test_expected_sums[3]}, {10, 12, 13}},
    };
    for (const result_case& c : cases) {
        // Blanks the cells of texts 8 to 15, more than the result uses, so leftovers from the
        // previous case and stray neighbouring texts would both show.
        for (uint32_t n = 8; n < 16; ++n)
            write_cell(test_rom_text_cell(n), 0, 0x10);
        for (uint32_t i = 0; i < 4; ++i)
            write_work_word(rom_check_sums + 2 * i, c.sums[i]);
        // 0 means the check has finished, so one call is enough to go from step 3 to the result in
        // step 4, whatever is left of the countdown.
        write_work_byte(rom_check_running, 0);
        write_work_byte(rom_check_skip, 0);
        write_work_byte(phase_countdown, 5);
        write_work_byte(game_phase_step, 3);
        set_player_1(0, 0);
        run_rom_check_countdown();
        EXPECT_EQ(work_byte(game_phase_step), 4);
        EXPECT_EQ(work_byte(phase_countdown), 0);
        for (uint32_t n = 8; n < 16; ++n) {
            bool shown = std::find(c.texts.begin(), c.texts.end(), n) != c.texts.end();
            // Text n starts with the letter 'A' + n - 8, so text 10 is recognised by 'C', cell
            // code 0x13.
            EXPECT_EQ(cell_code(test_rom_text_cell(n)), shown ? uint8_t('A' + n - 8 - 0x30) : 0x10) << "text " << n;
        }
    }
}

TEST(rom_check_run, the_rom_check_page_runs_job_18_and_returns_to_the_menu_on_shoot)
{
    load_test_mode_program();
    put_boot_font();
    static bool result_seen;
    result_seen = false;
    // Item 6: five moves down, shoot; then wait for the result and shoot.
    std::vector<uint8_t> script(41, 0);
    // Presses sit on the even frames with a release between them, since a held button counts once.
    // Five of them move the cursor from item 1 to item 6.
    for (size_t i = 0; i < 10; i += 2)
        script[i] = down;
    script[10] = shoot;
    script[40] = shoot;
    run_test_mode(script, 80, nullptr, [](int) {
        if (work_byte(game_phase) == 6 && work_byte(game_phase_step) == 4)
            result_seen = true;
        // The menu also waits for input before the page is opened, so the run may end only once
        // the result has been seen.
        if (result_seen && menu_waits_for_input())
            boot_probe.done = true;
    });
    EXPECT_TRUE(result_seen);
    EXPECT_TRUE(boot_probe.done);
    // The font in the tile ROM changes the two tile sums; the sprite ROM is empty.
    EXPECT_EQ(read_work_word(rom_check_sums), 0);
    EXPECT_EQ(read_work_word(rom_check_sums + 2), 0);
    EXPECT_NE(read_work_word(rom_check_sums + 4), 0);
    EXPECT_NE(read_work_word(rom_check_sums + 6), 0);
    EXPECT_EQ(work_byte(rom_check_running), 0);
}
