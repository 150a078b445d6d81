// Entering test mode and its menu: the switch held at power-on or pressed
// later, the entry steps, the cursor and its wrap, opening a page and coming
// back, and the menu's picture through the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/test_mode/test_mode_support.h"
#include "runtime/src/video/renderer.h"
#if !DUSTMOOR_ARCADE
#include "extended/host/settings.h"
#endif
#if DUSTMOOR_TEST_PNG
#include "runtime/tests/video/png_writer.h"
#endif

namespace {

// The fixed-layer cell of menu item n's first letter (its attribute byte).
uint32_t item_cell(uint32_t item) { return 0x600000 + 128 * (6 + 2 * item) + 2 * 20; }

struct menu_test : ::testing::Test {
    void SetUp() override { load_test_mode_program(); }
};

bool stop_when_menu_ready() { return menu_waits_for_input(); }

int frames_after_script = 0;
bool stop_after_script()
{
    return test_drive.menu_ready_frame >= 0 &&
           boot_probe.frames - test_drive.menu_ready_frame >= int(test_drive.player_1.size()) + frames_after_script;
}

} // namespace

TEST_F(menu_test, the_switch_held_at_power_on_leads_through_the_boot_into_the_menu)
{
    run_test_mode({}, 40, stop_when_menu_ready, nullptr, true);
    ASSERT_TRUE(menu_waits_for_input()) << "game_mode " << int(current_game_mode());
    EXPECT_GT(test_drive.test_mode_frame, 4) << "the power-on test's release wait came first";
    // The entry read the EEPROM, which the power-on test rewrote with the factory settings.
    std::array<uint8_t, 128> factory = boot_factory_eeprom();
    for (uint32_t k = 0; k < 128; ++k)
        ASSERT_EQ(work_byte(free_play_setting + k), factory[k]) << "settings byte " << k;
    EXPECT_EQ(work_byte(test_menu_cursor), 1);
    // The entry's video registers.
    EXPECT_EQ(board.priority_registers[4], 0x34); // 0x5C0708
    EXPECT_EQ(board.priority_registers[3], 0x2C); // 0x5C0706
    EXPECT_EQ(bus_read_byte(0x603B00), 0x10);
    EXPECT_EQ(bus_read_byte(0x603E00), 0x32);
    // The title and the items, item 1 highlighted.
    EXPECT_EQ(cell_code(0x600000 + 128 * 4 + 2 * 22), 'T' - 0x30);
    EXPECT_EQ(cell_attribute(item_cell(1)), 0x20);
    for (uint32_t item = 2; item <= 8; ++item) {
        EXPECT_EQ(cell_attribute(item_cell(item)), 0x00) << "item " << item;
        EXPECT_NE(cell_code(item_cell(item)), 0x10) << "item " << item;
    }
}

TEST_F(menu_test, up_and_down_move_the_cursor_with_wrapping)
{
    struct move_case {
        std::vector<uint8_t> script;
        uint8_t cursor;
    };
    const move_case cases[] = {
        {{up}, 8},                          // 1 wraps to 8
        {{up, 0, down}, 1},                 // 8 wraps to 1
        {{down, 0, down, 0, down}, 4},      // one item a new press
        {{down, down, down}, 2},            // held, it counts once
        {{up | down}, 1},                   // both together: nothing
        {{up, 0, up, 0, down, 0, down}, 1}, // 8, 7, 8, 1
    };
    for (const move_case& c : cases) {
        frames_after_script = 2;
        run_test_mode(c.script, 60, stop_after_script);
        ASSERT_TRUE(boot_probe.done);
        EXPECT_EQ(work_byte(test_menu_cursor), c.cursor) << "script of " << c.script.size();
        for (uint32_t item = 1; item <= 8; ++item)
            EXPECT_EQ(cell_attribute(item_cell(item)), item == c.cursor ? 0x20 : 0x00)
                << "item " << item << " with the cursor on " << int(c.cursor);
    }
}

TEST_F(menu_test, shoot_opens_the_page_of_the_cursor_and_the_page_returns_to_the_menu)
{
    struct phase_watch_record {
        uint8_t highest_phase;
        uint8_t highest_step;
        bool back_in_menu;
    };
    static phase_watch_record watch;
    watch = {};
    // Item 3: two texts, then a shoot press returns to the menu.
    frames_after_script = 4;
    run_test_mode({down, 0, down, 0, shoot, 0, 0, 0, 0, 0, 0, 0, shoot}, 80, stop_after_script, [](int) {
        if (work_byte(game_phase) > watch.highest_phase)
            watch.highest_phase = work_byte(game_phase);
        if (work_byte(game_phase) == 3 && work_byte(game_phase_step) > watch.highest_step)
            watch.highest_step = work_byte(game_phase_step);
        watch.back_in_menu = watch.highest_phase == 3 && menu_waits_for_input();
    });
    EXPECT_EQ(watch.highest_phase, 3);
    EXPECT_EQ(watch.highest_step, 2) << "the page ran its step list to its wait";
    EXPECT_TRUE(watch.back_in_menu);
    EXPECT_EQ(work_byte(test_menu_cursor), 3) << "the cursor stays where it was";
    EXPECT_EQ(cell_attribute(item_cell(3)), 0x20);
}

TEST_F(menu_test, the_exit_item_restarts_the_main_loop)
{
    static int left_test_mode_at;
    left_test_mode_at = 0;
    frames_after_script = 10;
#if !DUSTMOOR_ARCADE
    // The extended edition's attract, after the restart, with the coins that
    // the fixture's settings count (no free play).
    settings.coins = 1;
#endif
    // Item 8 is reached upwards from item 1; the switch is released in the
    // menu, so the restarted program's power-on mode goes on to attract mode.
    run_test_mode({up, 0, shoot}, 60, stop_after_script, [](int frame) {
        if (test_drive.menu_ready_frame < 0)
            return;
        if (current_game_mode() != 3 && left_test_mode_at == 0)
            left_test_mode_at = frame;
        board.input_ports[5] = 1;
    });
    EXPECT_GT(left_test_mode_at, 0) << "job 32 restarted the main loop, which clears game_mode";
    EXPECT_NE(current_game_mode(), 3);
#if !DUSTMOOR_ARCADE
    settings = default_settings;
#endif
}

namespace {

std::vector<uint32_t> frame(frame_pixel_count);

uint32_t pixel(int x, int y) { return frame[size_t(y) * frame_width + size_t(x)] & 0xFFFFFF; }

// The glyph of the cell (row, column) matches the font in this colour.
int wrong_pixels(const char* text, int row, int column, uint32_t colour)
{
    int wrong = 0;
    for (int k = 0; text[k]; ++k) {
        char character = text[k] == '@' ? ' ' : text[k];
        int left_x = (column + k - 14) * 8;
        int top = (row - 2) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool set = x >= 1 && x <= 5 && (boot_font_row(character, y) >> (5 - x)) & 1;
                if (pixel(left_x + x, top + y) != (set ? colour : 0))
                    ++wrong;
            }
    }
    return wrong;
}

} // namespace

TEST_F(menu_test, the_menu_shows_in_the_picture)
{
    put_boot_font();
    frames_after_script = 3;
    run_test_mode({down}, 60, stop_after_script, nullptr, true);
    ASSERT_TRUE(boot_probe.done);
    reset_renderer();
    capture_video_state();
    render_video(frame.data());
    EXPECT_EQ(wrong_pixels("TEST@MENU", 4, 22, 0xFFFFFF), 0);
    EXPECT_EQ(wrong_pixels("GAME@SETTINGS", 8, 20, 0xFFFFFF), 0);
    EXPECT_EQ(wrong_pixels("COIN@SETTINGS", 10, 20, 0xFFFF00), 0) << "item 2 highlighted";
    EXPECT_EQ(wrong_pixels("EXIT", 22, 20, 0xFFFFFF), 0);
#if DUSTMOOR_TEST_PNG
    EXPECT_EQ(write_png("test_menu.png", frame.data(), frame_width, frame_height, frame_width), "");
#endif
}

TEST_F(menu_test, the_game_settings_page_shows_its_title_and_values_in_the_picture)
{
    put_boot_font();
    frames_after_script = 12;
    // Open the game page and lower the lives from the factory 3 to 2.
    run_test_mode({shoot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, left}, 80, stop_after_script);
    ASSERT_TRUE(boot_probe.done);
    ASSERT_EQ(work_byte(game_phase), 1);
    reset_renderer();
    capture_video_state();
    render_video(frame.data());
    EXPECT_EQ(wrong_pixels("GAME@SETTINGS", 3, 20, 0xFFFFFF), 0);
    // The lives in colour 1 (a changed value) are the digit 2 and "LIVES";
    // the difficulty in colour 3 (the factory value).
    EXPECT_EQ(wrong_pixels("2@LIVES", 6, 34, 0xFFFF00), 0);
    EXPECT_EQ(cell_attribute(test_game_value_cell(0)), 0x20);
    EXPECT_EQ(cell_attribute(test_game_value_cell(2)), 0x60);
#if DUSTMOOR_TEST_PNG
    EXPECT_EQ(write_png("test_game_settings.png", frame.data(), frame_width, frame_height, frame_width), "");
#endif
}
