// The menu screens, CHOOSE YOUR RIDER and the join-in lines as they are
// drawn (the texts the overlay notes, and the frames' and bands' pixels),
// and the PAUSE menu's loop on events and keys as a host-input script gives
// them, pass by pass.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/menu_screens.h"
#include "extended/overlay.h"
#include "extended/pause_menu.h"
#include "extended/rider_choice.h"
#include "extended/tests/row_colours.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/ram_access.h"
#include "tests/support/test_files.h"

// A started board with the front end and settings as the program starts
// them (menus_test.cpp).
void start_menu_board();

namespace {

struct canvas_pixels {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(288) * 224, 0x808080);
    frame_canvas_view view() { return {pixels.data(), 288, 0, 0}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * 288 + size_t(x)]; }
};

std::vector<std::string> lines_drawn(void (*draw)(const frame_canvas_view&), canvas_pixels& canvas)
{
    start_overlay_text_log();
    draw(canvas.view());
    return lines_of(take_overlay_text_log());
}

bool has_line(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct drawing_test : ::testing::Test {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_menu_board()); }
};

TEST_F(drawing_test, menu_screens_draw_their_rows_values_and_waits)
{
    struct {
        const char* what;
        int32_t state, cursor;
        void (*set_up)();
        std::vector<std::string> lines; // among those drawn
        std::vector<std::string> absent;
    } table[] = {
        {"VELKOR CODE listed before EXIT", state_menu, 5, [] { settings.velkor_code = 1; },
         {"100 154 1 1000006 VELKOR CODE", "128 168 1 1000003 EXIT"}, {}},
        {"the row waiting for a key says so", state_controls, 3, [] { front_end.binding_row = 2; },
         {"128 88 1 1000003 PRESS...", "48 88 1 1000003 LEFT"}, {}},
        {"a value too wide for its brackets' blanks", state_sound_test, 1, [] { front_end.sound_test_effect = 46; },
         {"104 94 1 1000003 <2F BOSS BLAST 2>"}, {}},
        {"an effect without a name", state_sound_test, 0, [] { front_end.sound_test_effect = 1; },
         {"192 94 1 1000005 < 02 >"}, {}},
        {"auto names the ratio it has taken", state_video, 0, [] { set_auto_wide_mode(1); },
         {"136 108 1 1000005 < AUTO 16:9 >"}, {}},
        {"a ratio chosen", state_video, 4, [] { settings.wide = 2; }, {"176 108 1 1000003 < 20:9 >"}, {}},
        {"a window larger than the display shown as the largest that fits", state_video, 0,
         [] {
             settings.window_scale = 6;
             set_window_scale_limit(4);
         },
         {"192 52 1 1000003 < X4 >"}, {}},
        {"a window that fits shown as it is", state_video, 0,
         [] {
             settings.window_scale = 3;
             set_window_scale_limit(4);
         },
         {"192 52 1 1000003 < X3 >"}, {}},
        {"the second bonus stage, in the posters' stage order", state_velkor_code, 0, [] { front_end.code_stage = 6; },
         {"152 66 1 1000003 < BONUS 2 >", "92 80 1 1000005 SHOOT ENEMIES"}, {}},
        {"the last poster: its label and its outlaw's name", state_velkor_code, 1, [] { front_end.code_stage = 9; },
         {"200 66 1 1000005 < 8 >", "76 80 1 1000005 SIR EDMUND THORNE"}, {}},
        {"SAME RIDER's rider", state_velkor_code, 4, [] { front_end.code_same_rider = 4; },
         {"152 142 1 1000003 < ESTRAVO >"}, {}},
        {"unlimited continues", state_options, 3, [] { settings.continues = 10; },
         {"136 106 1 1000003 < UNLIMITED >"}, {}},
        {"the main menu is not dimmed", state_menu, 0, nullptr, {}, {}},
    };
    for (auto& t : table) {
        SCOPED_TRACE(t.what);
        SetUp();
        set_front_end_state(t.state);
        front_end.cursor = t.cursor;
        if (t.set_up)
            t.set_up();
        canvas_pixels canvas;
        std::vector<std::string> lines = lines_drawn(draw_menu_screen, canvas);
        for (const std::string& line : t.lines)
            EXPECT_TRUE(has_line(lines, line)) << line << "\n" << testing::PrintToString(lines);
        // Every screen but the main menu dims the whole canvas first.
        uint32_t corner = canvas.at(287, 0);
        if (t.state == state_menu)
            EXPECT_EQ(corner, 0x808080u);
        else
            EXPECT_EQ(corner, t.state == state_options ? 0x202020u : 0x181818u);
    }
}

TEST_F(drawing_test, the_cursor_row_stands_out_where_its_colour_renders_like_the_others)
{
    struct {
        const char* what;
        uint16_t cursor_row, other_rows, last_entry; // last_entry: palette row 3's entry 15
        const char* cursor; // the cursor row's colour in the text log
    } palettes[] = {
        {"two colours", 0x03FF, 0x7FFF, 0x03FF, "1000003"},
        {"the same colour", 0x7C1F, 0x7C1F, 0x7C1F, "FFD840"},
        {"both empty, so both white", 0, 0, 0, "FFD840"},
        {"alike but in one entry", 0x7C1F, 0x7C1F, 0x001F, "1000003"},
    };
    struct {
        int32_t state, cursor;
        std::vector<std::string> cursor_lines; // "COLOUR" stands for the cursor row's colour
        std::string other_row;
        void (*draw)(const frame_canvas_view&);
    } screens[] = {
        {state_video, 0, {"48 52 1 COLOUR WINDOW", "192 52 1 COLOUR < X3 >"}, "48 66 1 1000006 FULL SCREEN",
         draw_menu_screen},
        {state_menu, 1, {"100 112 1 COLOUR BOUNTY HUNT"}, "120 98 1 1000006 ARCADE", draw_menu_screen},
        {state_multiplayer, 2, {"40 104 1 COLOUR NAME"}, "40 76 1 1000006 HOST", draw_menu_screen},
        // PAUSE over a game, RESTART chosen.
        {state_game, 0, {"116 114 1 COLOUR RESTART"}, "112 100 1 1000006 CONTINUE",
         [](const frame_canvas_view& canvas) { draw_pause_menu(canvas, 1); }},
    };
    for (auto& p : palettes) {
        for (auto& screen : screens) {
            SCOPED_TRACE(std::string(p.what) + ", state " + std::to_string(screen.state));
            SetUp();
            set_row_colours(p.cursor_row, p.other_rows);
            board.palette_ram[2 * (16 * 3 + 15)] = uint8_t(p.last_entry >> 8);
            board.palette_ram[2 * (16 * 3 + 15) + 1] = uint8_t(p.last_entry);
            set_front_end_state(screen.state);
            front_end.cursor = screen.cursor;
            canvas_pixels canvas;
            std::vector<std::string> lines = lines_drawn(screen.draw, canvas);
            for (std::string line : screen.cursor_lines) {
                line.replace(line.find("COLOUR"), 6, p.cursor);
                EXPECT_TRUE(has_line(lines, line)) << line << "\n" << testing::PrintToString(lines);
            }
            EXPECT_TRUE(has_line(lines, screen.other_row)) << testing::PrintToString(lines);
        }
    }
}

struct rider_drawing_test : drawing_test {
    void SetUp() override
    {
        drawing_test::SetUp();
        start_rider_choice(0);
        write_work_byte(game_mode, 1);
        write_work_byte(game_mode_step, 1);
        write_work_byte(game_phase, 2);
        write_work_byte(game_phase_step, 1);
    }
};

TEST_F(rider_drawing_test, frames_on_one_rider_nest_and_the_labels_share_its_column)
{
    // 1P locked on JEBBO, 3P choosing JEBBO too, 2P on ESTRAVO.
    front_end.choice_cursor[0] = 1;
    front_end.choice_locked[0] = 1;
    front_end.player_slot[0] = 1;
    front_end.choice_cursor[2] = 1;
    front_end.choice_cursor[1] = 3;
    canvas_pixels canvas;
    std::vector<std::string> lines = lines_drawn(draw_rider_choice, canvas);
    // Two on JEBBO: (68 - 36) / 2 = 16 from the column's x 74, 18 apart.
    EXPECT_TRUE(has_line(lines, "91 52 1 FF5050 1P"));
    EXPECT_TRUE(has_line(lines, "109 52 1 50E050 3P"));
    EXPECT_TRUE(has_line(lines, "244 52 1 50A0FF 2P"));
    EXPECT_TRUE(has_line(lines, "76 188 1 1000006 CHOOSE YOUR RIDER"));
    EXPECT_TRUE(has_line(lines, "68 204 1 1000006 PRESS START TO JOIN"));
    // 1P's frame outside, 3P's 3 pixels in, both of 2-pixel lines.
    EXPECT_EQ(canvas.at(74, 30), 0xFF5050u);
    EXPECT_EQ(canvas.at(75, 31), 0xFF5050u);
    EXPECT_EQ(canvas.at(77, 33), 0x50E050u);
    EXPECT_EQ(canvas.at(74 + 67, 100), 0xFF5050u) << "the right line ends the width";
    EXPECT_EQ(canvas.at(74 + 68, 100), 0x808080u);
    EXPECT_EQ(canvas.at(77, 33 + 141), 0x50E050u) << "the bottom line of a nested frame";
    // The band below is dimmed over the whole width.
    EXPECT_EQ(canvas.at(0, 184), 0x303030u);
    EXPECT_EQ(canvas.at(287, 215), 0x303030u);
    EXPECT_EQ(canvas.at(0, 183), 0x808080u);
    EXPECT_EQ(canvas.at(0, 216), 0x808080u);

    // Bit 4 of the frame count hides the labels of those still choosing;
    // bit 5 hides the prompt; with coins it asks for them.
    front_end.frames_in_state = 0x30;
    settings.coins = 1;
    lines = lines_drawn(draw_rider_choice, canvas);
    EXPECT_TRUE(has_line(lines, "91 52 1 FF5050 1P"));
    EXPECT_FALSE(has_line(lines, "109 52 1 50E050 3P"));
    EXPECT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    front_end.frames_in_state = 0x10;
    lines = lines_drawn(draw_rider_choice, canvas);
    EXPECT_TRUE(has_line(lines, "36 204 1 1000006 INSERT COIN AND PRESS START"));
    // With all four in and no coins, no prompt; off the rider-select
    // picture, nothing at all.
    settings.coins = 0;
    front_end.choice_cursor[3] = 0;
    lines = lines_drawn(draw_rider_choice, canvas);
    EXPECT_EQ(lines.back(), "76 188 1 1000006 CHOOSE YOUR RIDER");
    write_work_byte(game_phase_step, 0);
    EXPECT_TRUE(lines_drawn(draw_rider_choice, canvas).empty());
}

TEST_F(rider_drawing_test, the_frames_and_labels_follow_the_picture_upside_down)
{
    // 1P locked on DARRO, 2P choosing LUM. Upside down the board turns its
    // picture half a turn: rider r stands in column 3 - r, a rectangle at
    // (x, y) of w x h at (288 - x - w, 224 - y - h). The texts stay upright.
    front_end.choice_cursor[0] = 0;
    front_end.choice_locked[0] = 1;
    front_end.choice_cursor[1] = 2;
    struct {
        int32_t screen;
        std::vector<std::string> labels;
        int frame_x, frame_y; // 1P's frame: its top-left corner
    } table[] = {
        {0, {"28 52 1 FF5050 1P", "172 52 1 50A0FF 2P"}, 2, 30},
        {1, {"244 164 1 FF5050 1P", "100 164 1 50A0FF 2P"}, 288 - 2 - 68, 224 - 30 - 148},
    };
    for (auto& t : table) {
        SCOPED_TRACE(t.screen);
        settings.screen = t.screen;
        canvas_pixels canvas;
        std::vector<std::string> lines = lines_drawn(draw_rider_choice, canvas);
        for (const std::string& label : t.labels)
            EXPECT_TRUE(has_line(lines, label)) << label << "\n" << testing::PrintToString(lines);
        EXPECT_TRUE(has_line(lines, "76 188 1 1000006 CHOOSE YOUR RIDER"));
        EXPECT_EQ(canvas.at(t.frame_x, t.frame_y), 0xFF5050u);
        EXPECT_EQ(canvas.at(t.frame_x + 67, t.frame_y + 100), 0xFF5050u);
        EXPECT_EQ(canvas.at(t.frame_x + 68, t.frame_y + 100), 0x808080u) << "the frame ends there";
        EXPECT_EQ(canvas.at(t.frame_x + 33, t.frame_y + 74), 0x808080u) << "inside the frame";
        // Nothing of 1P's in the other orientation's place.
        int other_x = 288 - t.frame_x - 68;
        EXPECT_NE(canvas.at(other_x + 1, 224 - t.frame_y - 148 + 1), 0xFF5050u);
    }
}

TEST_F(rider_drawing_test, join_in_lines_are_centred_over_a_band_for_each_joining_player)
{
    set_front_end_state(state_game);
    write_work_byte(game_mode, 2);
    write_work_byte(game_phase, 4);
    front_end.joining[1] = 1 + 2; // 2P points at LUM
    front_end.joining[3] = 1 + 0; // 4P at DARRO
    canvas_pixels canvas;
    std::vector<std::string> lines = lines_drawn(draw_join_in_choice, canvas);
    EXPECT_EQ(lines, (std::vector<std::string>{"100 176 1 50A0FF 2P  < LUM >", "92 188 1 FFD040 4P  < DARRO >"}));
    EXPECT_EQ(canvas.at(0, 172), 0x303030u);
    EXPECT_EQ(canvas.at(0, 172 + 27), 0x303030u);
    EXPECT_EQ(canvas.at(0, 172 + 28), 0x808080u) << "12 a line and 4";
    // With SAME RIDER every line names the forced rider.
    front_end.velkor_code_game = 1;
    front_end.code_same_rider = 2;
    lines = lines_drawn(draw_join_in_choice, canvas);
    EXPECT_EQ(lines[1], "92 188 1 FFD040 4P  < JEBBO >");
    // Outside a phase open to join-in nothing is drawn.
    write_work_byte(game_phase, 5);
    EXPECT_TRUE(lines_drawn(draw_join_in_choice, canvas).empty());
}

// ---- The PAUSE menu's loop ----

struct pause_loop_test : drawing_test {
    std::string folder;
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override
    {
        drawing_test::SetUp();
        folder = make_test_folder("pause_loop");
        host = {};
        host_options.fast = true;
        for (int player = 0; player < 4; ++player)
            set_default_controls(player);
        std::fill(std::begin(script_keys_down), std::end(script_keys_down), false);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        set_front_end_state(state_game);
        write_work_byte(game_mode, 2);
        write_work_byte(game_phase, 4);
    }
    void TearDown() override
    {
        free_script(host.script);
        if (host.window)
            SDL_DestroyWindow(host.window);
        host = {};
        host_options = {};
        std::fill(std::begin(script_keys_down), std::end(script_keys_down), false);
        remove_folder(folder);
    }
    // Runs the menu on a host-input script's passes (pass 1 is the first).
    void run_menu(const std::string& script)
    {
        write_text(folder + "/pause.script", script);
        char message[256];
        host.script = read_script((folder + "/pause.script").c_str(), message, sizeof message);
        ASSERT_NE(host.script, nullptr) << message;
        run_pause_menu();
        passes = host.script->pass;
    }
    uint64_t passes = 0;
};

TEST_F(pause_loop_test, rows_are_chosen_by_new_presses_and_start_or_escape_continue)
{
    struct {
        const char* what;
        const char* script;
        uint8_t action, restart;
        uint64_t passes;
    } table[] = {
        {"down twice and shoot: QUIT GAME", "1 press key:Down 1\n3 press key:Down 1\n5 press key:Z\n", 1, 0, 5},
        {"a key still down is no new press", "1 press key:Down\n3 press key:Down\n5 press key:Z\n", 1, 1, 5},
        {"up from CONTINUE is QUIT GAME", "2 press key:Up\n4 press key:Return\n", 1, 0, 4},
        {"RESTART", "1 press key:Down\n3 press key:Return\n", 1, 1, 3},
        {"START continues (player 2's, a control only)", "1 press key:Down\n2 press key:2\n", 0, 0, 2},
        {"Escape continues", "1 press key:Down\n4 press key:Escape\n", 0, 0, 4},
        {"jump backs out", "3 press key:X\n", 0, 0, 3},
        {"CONTINUE chosen", "2 press key:Z\n", 0, 0, 2},
    };
    for (auto& t : table) {
        SCOPED_TRACE(t.what);
        TearDown();
        SetUp();
        run_menu(t.script);
        EXPECT_EQ(front_end.pause_action, t.action);
        EXPECT_EQ(front_end.restart_requested, t.restart);
        EXPECT_EQ(passes, t.passes);
        EXPECT_FALSE(host.pause_request);
    }
}

TEST_F(pause_loop_test, a_held_shoot_chooses_nothing_and_the_keys_used_are_not_new_for_the_game)
{
    script_keys_down[SDL_SCANCODE_Z] = true; // held as the menu opens
    run_menu("1 press key:Down\n2 press key:Down\n6 release key:Z\n8 hold key:Z\n");
    EXPECT_EQ(passes, 8u) << "chosen only by the new press";
    EXPECT_EQ(front_end.pause_action, 1);
    // The game's previous inputs hold what the menu left down: the held
    // SHOOT is no new press for the game's first frame.
    EXPECT_EQ(front_end.previous_input[0], 0x10);
}

TEST_F(pause_loop_test, alt_enter_turns_full_screen_over_and_chooses_no_row)
{
    host.window = SDL_CreateWindow("pause", 0, 0, 288, 224, SDL_WINDOW_HIDDEN);
    ASSERT_NE(host.window, nullptr) << SDL_GetError();
    settings.full_screen = 0;
    // (The left Alt is the first player's second JUMP and Return the first
    // player's START, which would continue the game: the right Alt and the
    // keypad's Enter.)
    run_menu("1 hold key:Right_Alt\n2 press key:Keypad_Enter\n4 release key:Right_Alt\n6 press key:Escape\n");
    EXPECT_EQ(passes, 6u);
    EXPECT_EQ(front_end.pause_action, 0);
    EXPECT_EQ(settings.full_screen, 1);
    EXPECT_TRUE(settings.settings_dirty);
    EXPECT_NE(SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(pause_loop_test, the_scripts_shot_of_a_pass_is_the_menu_over_the_game)
{
    std::string shots = folder + "/shots";
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    setenv("DUSTMOOR_SCREENSHOTS", shots.c_str(), 1);
    run_menu("2 press key:Down\n3 shot paused\n5 press key:Escape\n");
    unsetenv("DUSTMOOR_SCREENSHOTS");
    EXPECT_EQ(read_text(shots + "/paused.txt"), "104 64 2 1000004 PAUSE\n112 100 1 1000006 CONTINUE\n"
                                                "116 114 1 1000003 RESTART\n108 128 1 1000006 QUIT GAME\n");
    EXPECT_EQ(read_text(shots + "/paused.png").compare(1, 3, "PNG"), 0);
}

} // namespace
