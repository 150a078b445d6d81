// The players' controls: the bindings table and its file, events pushed into
// SDL's queue (hot keys, menu flags, binding capture), the four players'
// ports from the keyboard, and virtual gamepads in the four slots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "tests/support/kept_files.h"
#include "tests/support/test_files.h"

#if !DUSTMOOR_ARCADE
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#include "runtime/src/ram_access.h"
#endif

namespace {

// SDL's own key-state array, held down and released by the tests (the dummy
// video driver has no keyboard that could do it).
void set_key(SDL_Scancode key, bool down) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = down ? 1 : 0; }

void release_all_keys()
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    std::memset(const_cast<Uint8*>(keys), 0, size_t(count));
}

[[maybe_unused]] void push_key(SDL_Scancode scancode, uint16_t mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

struct controls_fixture : testing::Test {
    std::string folder, path;
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0); }
    static void TearDownTestSuite()
    {
        close_gamepad_slots();
        SDL_Quit();
    }
    void SetUp() override
    {
        folder = make_test_folder("controls");
        path = folder + "/controls.ini";
        read_controls_file(path.c_str());
        release_all_keys();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        release_all_keys();
        remove_folder(folder);
#if !DUSTMOOR_ARCADE
        front_end = initial_front_end;
        settings.pixels = 0;
        settings.integer_scale = false;
        settings.settings_dirty = false;
#endif
        host = {};
    }
    std::vector<std::string> lines() { return lines_of_text(read_text(path)); }

    static std::vector<std::string> lines_of_text(const std::string& text)
    {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
};

TEST_F(controls_fixture, a_missing_file_is_written_with_the_defaults)
{
    std::vector<std::string> file = lines();
#if DUSTMOOR_ARCADE
    ASSERT_EQ(file.size(), 4u + 4 * 9);
#else
    ASSERT_EQ(file.size(), 4u + 4 * 10);
#endif
    EXPECT_EQ(file[0], "; Gallowmoor's controls, a section a player: a control a line, its keys (SDL's names), then "
                       "after | its");
    EXPECT_EQ(file[1], "; game controller's buttons and triggers. Change it by hand; the game reads it as it starts.");
    // Both programs share the file; the arcade one has no start control.
    EXPECT_EQ(file[2], "; dustmoor-arcade has no start control and passes over the start lines: there a player joins "
                       "with shoot, as on the board.");
    EXPECT_EQ(file[3], "version = 1");
    EXPECT_EQ(file[4], "");
    EXPECT_EQ(file[5], "[player 1]");
    EXPECT_EQ(file[6], "up = Up | dpup");
    EXPECT_EQ(file[10], "shoot = Z, Left Ctrl | a");
    EXPECT_EQ(file[11], "jump = X, Left Alt | b");
#if DUSTMOOR_ARCADE
    EXPECT_EQ(file[12], "coin = 5 | back");
    EXPECT_EQ(file[4 + 3 * 9 + 1], "[player 4]");
    EXPECT_EQ(file[4 + 3 * 9 + 2], "up = Keypad 8 | dpup");
#else
    EXPECT_EQ(file[12], "start = Return, 1 | start");
    EXPECT_EQ(file[13], "coin = 5 | back");
    EXPECT_EQ(file.back(), "coin = 8 | back");
    EXPECT_EQ(file[4 + 3 * 10 + 1], "[player 4]");
    EXPECT_EQ(file[4 + 3 * 10 + 2 + 5], "jump = Keypad . | b");
#endif
    EXPECT_FALSE(file_exists(path + ".new"));
}

TEST_F(controls_fixture, every_control_goes_through_the_file_and_back)
{
    // Distinct bindings for every control of every player, filling all slots
    // with keys, buttons and triggers.
    const int buttons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_GUIDE,
                           SDL_CONTROLLER_BUTTON_MISC1, SDL_CONTROLLER_BUTTON_PADDLE4, SDL_CONTROLLER_BUTTON_TOUCHPAD,
                           pad_left_trigger, pad_right_trigger, SDL_CONTROLLER_BUTTON_LEFTSTICK};
    int k = 0;
    for (int player = 0; player < host_player_count; ++player) {
        for (int control = 0; control < control_count; ++control, ++k) {
            controls[player][control].keys[0] = SDL_SCANCODE_A + (k % 26);
            controls[player][control].keys[1] = SDL_SCANCODE_F1 + (k % 12);
            for (int slot = 0; slot < control_pad_slots; ++slot)
                controls[player][control].pad[slot] = buttons[(k + slot) % 9];
        }
    }
    control_binding written[host_player_count][control_count];
    std::memcpy(written, controls, sizeof controls);
    write_controls_file();
    testing::internal::CaptureStderr();
    read_controls_file(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ""); // every line the writer writes is taken
    for (int player = 0; player < host_player_count; ++player) {
        for (int control = 0; control < control_count; ++control) {
            for (int slot = 0; slot < control_key_slots; ++slot)
                EXPECT_EQ(controls[player][control].keys[slot], written[player][control].keys[slot]);
            for (int slot = 0; slot < control_pad_slots; ++slot)
                EXPECT_EQ(controls[player][control].pad[slot], written[player][control].pad[slot])
                    << player << " " << control << " " << slot;
        }
    }
    EXPECT_NE(read_text(path).find("lefttrigger"), std::string::npos);
}

TEST_F(controls_fixture, unknown_names_and_damaged_lines_change_only_what_they_name)
{
    write_text(path, "shoot=Z\n"                          // before any section: player 1, no pad inputs
                     "  [player 2]  \r\n"
                     "jump = X, Left Alt, Space | b\n"    // a third key is ignored
                     "up = Up | leftx\n"                  // leftx is no trigger and no button
                     "down = Nokey, F | misc2, x, y, a\n" // unknown names leave their slot empty
                     "Left = J\n"                         // names are compared exactly
                     "right J\n"                          // no '='
                     "; coin = 9\n"
                     "# coin = 9\n"
                     "left =\n"                           // nothing: unbound
                     "[player 7]\n"
                     "coin = 0\n"                         // for nobody
                     "[player 3]\n"
                     "\tcoin = 9 | lefttrigger , , righttrigger\n"
                     "start = Return | start\n");           // the arcade edition has no start: passed over
    testing::internal::CaptureStderr();
    read_controls_file(path.c_str());
    // Each line not taken whole is logged once, with its place and why.
#if DUSTMOOR_ARCADE
    const std::string control_names = "up, down, left, right, shoot, jump, coin";
#else
    const std::string control_names = "up, down, left, right, shoot, jump, start, coin";
#endif
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              path + ":3: jump = X, Left Alt, Space | b is taken in part (Space: a control takes 2 keys)\n" +
              path + ":4: up = Up | leftx is taken in part (no button leftx)\n" +
              path + ":5: down = Nokey, F | misc2, x, y, a is taken in part (no key Nokey, no button misc2, a: a "
                     "control takes 3 buttons)\n" +
              path + ":6: Left = J is not taken (no control Left: " + control_names + ")\n" +
              path + ":7: right J is not taken (not a control's line: control = keys | buttons)\n" +
              path + ":11: [player 7] is not taken (players 1 to 4): its lines are passed over\n");
    EXPECT_EQ(controls[0][control_shoot].keys[0], SDL_SCANCODE_Z);
    EXPECT_EQ(controls[0][control_shoot].keys[1], 0);
    EXPECT_EQ(controls[0][control_shoot].pad[0], -1);
    EXPECT_EQ(controls[1][control_jump].keys[0], SDL_SCANCODE_X);
    EXPECT_EQ(controls[1][control_jump].keys[1], SDL_SCANCODE_LALT);
    EXPECT_EQ(controls[1][control_jump].pad[0], SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(controls[1][control_up].keys[0], SDL_SCANCODE_UP);
    EXPECT_EQ(controls[1][control_up].pad[0], -1);
    EXPECT_EQ(controls[1][control_down].keys[0], 0);
    EXPECT_EQ(controls[1][control_down].keys[1], SDL_SCANCODE_F);
    EXPECT_EQ(controls[1][control_down].pad[0], -1);
    EXPECT_EQ(controls[1][control_down].pad[1], SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(controls[1][control_down].pad[2], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(controls[1][control_left].keys[0], 0);
    EXPECT_EQ(controls[1][control_left].keys[1], 0);
    EXPECT_EQ(controls[1][control_left].pad[0], -1);
    EXPECT_EQ(controls[1][control_right].keys[0], SDL_SCANCODE_G); // default kept
    EXPECT_EQ(controls[1][control_coin].keys[0], SDL_SCANCODE_6);  // comments change nothing
    for (int player : {3})
        EXPECT_EQ(controls[player][control_coin].keys[0], SDL_SCANCODE_8);
    EXPECT_EQ(controls[2][control_coin].keys[0], SDL_SCANCODE_9);
    EXPECT_EQ(controls[2][control_coin].pad[0], pad_left_trigger);
    EXPECT_EQ(controls[2][control_coin].pad[1], pad_right_trigger);
    EXPECT_EQ(controls[2][control_coin].pad[2], -1);
    // Reading never rewrites the file.
    EXPECT_NE(read_text(path).find("Left = J"), std::string::npos);

    // An unbound control is written as its name, " =" and " |".
    write_controls_file();
    std::string text = read_text(path);
    EXPECT_NE(text.find("\n[player 2]\n"), std::string::npos);
    EXPECT_NE(text.find("\nleft = |\n"), std::string::npos) << text;
}

TEST_F(controls_fixture, a_file_that_cannot_be_replaced_keeps_the_old_bindings)
{
    std::string old_text = read_text(path);
    // A folder in the way of the new file: the write fails, the file stays whole.
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0755), 0);
    bind_key(0, control_jump, SDL_SCANCODE_Q);
    EXPECT_EQ(read_text(path), old_text);
    rmdir((path + ".new").c_str());
    // After the file is deleted during a run, the next change writes it again.
    std::remove(path.c_str());
    bind_key(0, control_jump, SDL_SCANCODE_W);
    EXPECT_NE(read_text(path).find("jump = W, Q | b\n"), std::string::npos) << read_text(path);
}

// A write that fails is logged once, with the system's reason, as one of the
// settings file is; the run goes on with the bindings in memory.
TEST_F(controls_fixture, a_write_that_fails_is_logged_with_its_reason)
{
    struct failure_case {
        const char* what;
        std::string in_the_way; // made at this path before the write
        bool folder;
        std::string reason;
    };
    const failure_case cases[] = {
        {"a folder in the file's place", path, true, "Is a directory"},
        {"a folder in the new file's place", path + ".new", true, "File exists"},
        {"a pipe in the file's place", path, false, "Invalid argument"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path.c_str());
        ASSERT_EQ(c.folder ? mkdir(c.in_the_way.c_str(), 0755) : mkfifo(c.in_the_way.c_str(), 0644), 0);
        testing::internal::CaptureStderr();
        bind_key(0, control_jump, SDL_SCANCODE_Q);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Controls: " + path + " cannot be written: " + c.reason + "\n");
        EXPECT_EQ(controls[0][control_jump].keys[0], SDL_SCANCODE_Q);
        if (c.folder)
            rmdir(c.in_the_way.c_str());
        else
            std::remove(c.in_the_way.c_str());
    }
    // Written again, without a word, once the way is clear.
    testing::internal::CaptureStderr();
    bind_key(0, control_jump, SDL_SCANCODE_W);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(read_text(path).find("jump = W, Q | b\n"), std::string::npos);
}

// A file of which no line is taken (another program's, or damaged) is kept
// as controls.ini.bad before the first write after the read; one with a
// line taken is written over.
TEST_F(controls_fixture, a_file_of_which_no_line_is_taken_is_kept_before_it_is_written_again)
{
    const kept_file_case cases[] = {
        {"another program's", "[keys]\nfire=ctrl\nLeft = J\n", true},
        {"a line taken", "[keys]\nshoot = Z\n", false},
        {"a line taken in part", "shoot = Nokey, Z\n", false},
    };
    int key = SDL_SCANCODE_Q;
    for (const kept_file_case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_kept_before_written_again(
            path, c.text, c.kept, "Controls", [&] { read_controls_file(path.c_str()); },
            [&] {
                key = key == SDL_SCANCODE_Q ? SDL_SCANCODE_W : SDL_SCANCODE_Q;
                bind_key(0, control_jump, key);
            });
        EXPECT_NE(read_text(path).find(std::string("jump = ") + SDL_GetScancodeName(SDL_Scancode(key))),
                  std::string::npos);
    }
}

// Through a link the file the link names is rewritten and the link stays; a
// pipe in the file's place is left as it is.
TEST_F(controls_fixture, a_link_leads_to_the_file_it_names_and_a_pipe_is_left_alone)
{
    ASSERT_EQ(mkdir((folder + "/kept").c_str(), 0755), 0);
    std::rename(path.c_str(), (folder + "/kept/controls.ini").c_str());
    ASSERT_EQ(symlink("kept/controls.ini", path.c_str()), 0);
    bind_key(0, control_jump, SDL_SCANCODE_Q);
    EXPECT_NE(read_text(folder + "/kept/controls.ini").find("jump = Q"), std::string::npos);
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"controls.ini", "kept"}));

    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    bind_key(0, control_jump, SDL_SCANCODE_W);
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_FALSE(file_exists(path + ".new"));
}

TEST_F(controls_fixture, a_new_binding_comes_first_and_leaves_the_players_other_controls)
{
    // Z from shoot to jump: shoot keeps Left Ctrl alone, jump has Z, X.
    bind_key(0, control_jump, SDL_SCANCODE_Z);
    EXPECT_EQ(controls[0][control_shoot].keys[0], SDL_SCANCODE_LCTRL);
    EXPECT_EQ(controls[0][control_shoot].keys[1], 0);
    EXPECT_EQ(controls[0][control_jump].keys[0], SDL_SCANCODE_Z);
    EXPECT_EQ(controls[0][control_jump].keys[1], SDL_SCANCODE_X);
    // Binding the key a control already has first changes nothing.
    bind_key(0, control_jump, SDL_SCANCODE_Z);
    EXPECT_EQ(controls[0][control_jump].keys[1], SDL_SCANCODE_X);
    // Another player's binding of the same key stays.
    bind_key(1, control_up, SDL_SCANCODE_Z);
    EXPECT_EQ(controls[0][control_jump].keys[0], SDL_SCANCODE_Z);
    EXPECT_NE(read_text(path).find("jump = Z, X | b\n"), std::string::npos);

    // Pad inputs: newest first, at most three, the oldest dropped; a moved
    // input leaves the other control with the rest moved up.
    bind_pad_input(0, control_up, SDL_CONTROLLER_BUTTON_Y);
    bind_pad_input(0, control_up, pad_left_trigger);
    EXPECT_EQ(controls[0][control_up].pad[0], pad_left_trigger);
    EXPECT_EQ(controls[0][control_up].pad[1], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(controls[0][control_up].pad[2], SDL_CONTROLLER_BUTTON_DPAD_UP);
    bind_pad_input(0, control_up, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(controls[0][control_up].pad[0], SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(controls[0][control_up].pad[1], pad_left_trigger);
    EXPECT_EQ(controls[0][control_up].pad[2], SDL_CONTROLLER_BUTTON_Y);
    bind_pad_input(0, control_up, SDL_CONTROLLER_BUTTON_Y); // already there: moves to the front
    EXPECT_EQ(controls[0][control_up].pad[0], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(controls[0][control_up].pad[1], SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(controls[0][control_up].pad[2], pad_left_trigger);
    bind_pad_input(0, control_down, SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(controls[0][control_up].pad[0], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(controls[0][control_up].pad[1], pad_left_trigger);
    EXPECT_EQ(controls[0][control_up].pad[2], -1);
    EXPECT_NE(read_text(path).find("up = Up | y, lefttrigger\n"), std::string::npos) << read_text(path);

    restore_default_controls(0);
    EXPECT_EQ(controls[0][control_up].pad[0], SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_NE(read_text(path).find("up = Up | dpup\n"), std::string::npos);
}

TEST_F(controls_fixture, the_keyboard_drives_the_four_players)
{
    struct key_case {
        int player;
        SDL_Scancode key;
        uint8_t bit;
    };
    const key_case cases[] = {
        {0, SDL_SCANCODE_LEFT, 0x01}, {0, SDL_SCANCODE_LCTRL, 0x10}, {0, SDL_SCANCODE_LALT, 0x20},
        {1, SDL_SCANCODE_G, 0x02},    {1, SDL_SCANCODE_R, 0x04},     {2, SDL_SCANCODE_K, 0x08},
        {2, SDL_SCANCODE_RCTRL, 0x10}, {3, SDL_SCANCODE_KP_PERIOD, 0x20}, {3, SDL_SCANCODE_KP_4, 0x01},
    };
    for (const key_case& c : cases) {
        set_key(c.key, true);
        uint8_t inputs[4] = {};
        uint8_t starts = 0;
#if DUSTMOOR_ARCADE
        sample_arcade_inputs();
        for (int player = 0; player < 4; ++player)
            inputs[player] = uint8_t(~board.input_ports[1 + player]);
#else
        sample_player_inputs(inputs, &starts);
#endif
        for (int player = 0; player < 4; ++player)
            EXPECT_EQ(inputs[player], player == c.player ? c.bit : 0) << SDL_GetScancodeName(c.key) << player;
        EXPECT_EQ(starts, 0);
        set_key(c.key, false);
    }
}

#if DUSTMOOR_ARCADE

TEST_F(controls_fixture, the_arcade_sampler_writes_coins_service_and_test_as_levels)
{
    set_key(SDL_SCANCODE_7, true);
    set_key(SDL_SCANCODE_9, true);
    sample_arcade_inputs();
    EXPECT_EQ(board.input_ports[0], 0xFF & ~0x04 & ~0x10);
    sample_arcade_inputs(); // held: still low, the program finds the presses itself
    EXPECT_EQ(board.input_ports[0], 0xFF & ~0x04 & ~0x10);
    EXPECT_EQ(board.input_ports[5], 1);
    set_key(SDL_SCANCODE_F2, true);
    sample_arcade_inputs();
    EXPECT_EQ(board.input_ports[5], 0);
    release_all_keys();
    host_options.service = true;
    sample_arcade_inputs();
    EXPECT_EQ(board.input_ports[0], 0xFF);
    EXPECT_EQ(board.input_ports[5], 0);
    host_options.service = false;
}

#else

TEST_F(controls_fixture, start_presses_are_edges)
{
    uint8_t inputs[4];
    uint8_t starts = 0;
    set_key(SDL_SCANCODE_1, true);
    set_key(SDL_SCANCODE_4, true);
    sample_player_inputs(inputs, &starts);
    EXPECT_EQ(starts, 0x09);
    sample_player_inputs(inputs, &starts);
    EXPECT_EQ(starts, 0);
    set_key(SDL_SCANCODE_1, false);
    sample_player_inputs(inputs, &starts);
    set_key(SDL_SCANCODE_RETURN, true);
    sample_player_inputs(inputs, &starts);
    EXPECT_EQ(starts, 0x01);
    // While a control waits for a binding nobody plays and nobody starts.
    release_all_keys();
    sample_player_inputs(inputs, &starts);
    set_front_end_state(state_controls);
    front_end.controls_player = 0;
    front_end.binding_row = 2;
    set_key(SDL_SCANCODE_2, true);
    set_key(SDL_SCANCODE_UP, true);
    sample_player_inputs(inputs, &starts);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(inputs[0], 0);
}

TEST_F(controls_fixture, hot_keys_and_menu_flags_from_the_event_queue)
{
    push_key(SDL_SCANCODE_F3);
    push_key(SDL_SCANCODE_F3);
    push_key(SDL_SCANCODE_F4);
    push_key(SDL_SCANCODE_UP);
    push_key(SDL_SCANCODE_RETURN);
    push_key(SDL_SCANCODE_LEFT, KMOD_LALT); // Alt+Left sends no flag
    push_key(SDL_SCANCODE_ESCAPE);          // back, and the pause key (no game runs: no pause)
    pump_events();
    EXPECT_EQ(settings.pixels, 2);
    EXPECT_TRUE(settings.integer_scale);
    EXPECT_TRUE(settings.settings_dirty);
    EXPECT_EQ(host.menu_keys, 0x01 | 0x40 | 0x20);
    EXPECT_FALSE(host.pause_request);
    push_key(SDL_SCANCODE_F3);
    push_key(SDL_SCANCODE_F3);
    push_key(SDL_SCANCODE_F3);
    pump_events();
    EXPECT_EQ(settings.pixels, 1); // crt wraps to sharp and on
}

// The front end behind the sampled controls: a COIN press is a credit that
// reaches the player's coin line as pulses while coins count, and a START
// press waits for it.
struct controls_to_front_end : controls_fixture {
    void SetUp() override
    {
        controls_fixture::SetUp();
        front_end = initial_front_end;
        settings.coins = 1;
    }
    void TearDown() override
    {
        front_end = initial_front_end;
        settings = default_settings;
        write_work_byte(game_mode, 0);
        write_work_byte(game_phase, 0);
        controls_fixture::TearDown();
    }
    // One frame: sample the controls, route them; the coin byte and player 1's port.
    std::pair<uint8_t, uint8_t> frame()
    {
        uint8_t inputs[4];
        uint8_t starts = 0;
        sample_player_inputs(inputs, &starts);
        route_player_inputs(inputs, starts);
        return {board.input_ports[0], board.input_ports[1]};
    }
};

TEST_F(controls_to_front_end, coin_presses_reach_the_coin_line_one_pulse_each_and_the_start_waits_for_them)
{
    // A start on slot 0 while player 1's COIN (5) is pressed in frames 1 and
    // 3: two coins, 2 frames on and 3 off each, then the start's pulse.
    enter_starting_state(0x01);
    std::vector<uint8_t> coin_bytes, ports;
    for (int f = 1; f <= 14; ++f) {
        set_key(SDL_SCANCODE_5, f == 1 || f == 3);
        std::pair<uint8_t, uint8_t> ports_now = frame();
        coin_bytes.push_back(ports_now.first);
        ports.push_back(ports_now.second);
    }
    const uint8_t on = 0xFF & ~0x01, off = 0xFF, shoot = 0xFF & ~0x10, none = 0xFF;
    EXPECT_EQ(coin_bytes, (std::vector<uint8_t>{on, on, off, off, off, on, on, off, off, off, off, off, off, off}));
    EXPECT_EQ(ports, (std::vector<uint8_t>{none, none, none, none, none, none, none, none, none, none, shoot, shoot,
                                           shoot, none}));
}

TEST_F(controls_to_front_end, the_pause_key_asks_for_the_pause_only_in_a_game_and_never_ends_the_program)
{
    push_key(SDL_SCANCODE_ESCAPE);
    pump_events();
    EXPECT_FALSE(host.pause_request) << "no game runs in the presentation";
    front_end.state = state_game;
    write_work_byte(game_mode, 2);
    write_work_byte(game_phase, 4);
    push_key(SDL_SCANCODE_ESCAPE);
    pump_events();
    EXPECT_TRUE(host.pause_request);
    EXPECT_TRUE(coin_play_active()) << "the gamepad's BACK is a COIN button while coins count";
    push_key(SDL_SCANCODE_ESCAPE); // the menu's back: the game goes on
    run_pause_menu();
    EXPECT_FALSE(exit_requested());
    EXPECT_FALSE(host.pause_request);
    EXPECT_EQ(front_end.pause_action, 0);
}

TEST_F(controls_fixture, the_controls_screen_takes_the_next_key_and_escape_cancels)
{
    set_front_end_state(state_controls);
    front_end.controls_player = 1;
    front_end.binding_row = control_shoot;
    push_key(SDL_SCANCODE_Q);
    push_key(SDL_SCANCODE_F3); // after the binding ended: a hot key again
    pump_events();
    EXPECT_EQ(controls[1][control_shoot].keys[0], SDL_SCANCODE_Q);
    EXPECT_EQ(controls[1][control_shoot].keys[1], SDL_SCANCODE_A);
    EXPECT_EQ(front_end.binding_row, -1);
    EXPECT_EQ(settings.pixels, 1);
    EXPECT_NE(read_text(path).find("\n[player 2]\nup = R | dpup\ndown = F | dpdown\nleft = D | dpleft\nright = G | "
                                   "dpright\nshoot = Q, A | a\n"),
              std::string::npos)
        << read_text(path);

    front_end.binding_row = control_jump;
    push_key(SDL_SCANCODE_ESCAPE);
    pump_events();
    EXPECT_EQ(front_end.binding_row, -1);
    EXPECT_EQ(controls[1][control_jump].keys[0], SDL_SCANCODE_S);
    EXPECT_EQ(host.menu_keys, 0); // the key went to the binding, not the menu

    // The defaults request of the CONTROLS screen, taken by the frame.
    front_end.defaults_request = 1;
    EXPECT_TRUE(take_defaults_request());
    EXPECT_FALSE(take_defaults_request());
}

#endif

// Virtual gamepads: the slots, the remote rule, the sticks and buttons.
struct virtual_pad {
    int device;
    SDL_Joystick* joystick;
};

virtual_pad attach_pad(const char* name)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    int device = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    return {device, joystick};
}

void detach_pad(virtual_pad& pad)
{
    SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
    SDL_JoystickClose(pad.joystick);
    for (int k = 0; k < SDL_NumJoysticks(); ++k)
        if (SDL_JoystickGetDeviceInstanceID(k) == id)
            SDL_JoystickDetachVirtual(k);
}

// A trigger's gamepad value comes from the joystick axis scaled to 0-32767:
// the joystick value that gives `value`, found by trying.
void set_trigger(const virtual_pad& pad, SDL_GameControllerAxis axis, int16_t value)
{
    SDL_GameController* gamepad = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad.joystick));
    ASSERT_NE(gamepad, nullptr);
    for (int raw = 2 * value - 32768 - 4; raw <= 2 * value - 32768 + 4; ++raw) {
        SDL_JoystickSetVirtualAxis(pad.joystick, axis, int16_t(raw));
        SDL_JoystickUpdate();
        if (SDL_GameControllerGetAxis(gamepad, axis) == value)
            return;
    }
    FAIL() << "no joystick value gives " << value;
}

const char* slot_name(int slot) { return gamepad_slots[slot] ? SDL_GameControllerName(gamepad_slots[slot]) : "-"; }

TEST_F(controls_fixture, gamepads_fill_four_slots_with_remote_controls_last)
{
    virtual_pad remote = attach_pad("Media Remote");
    pump_events();
    EXPECT_STREQ(slot_name(0), "Media Remote");
    virtual_pad first = attach_pad("Pad One");
    pump_events();
    EXPECT_STREQ(slot_name(0), "Pad One");
    EXPECT_STREQ(slot_name(1), "Media Remote");
    virtual_pad second = attach_pad("Pad Two");
    virtual_pad third = attach_pad("Pad Three");
    virtual_pad fifth = attach_pad("Pad Five");
    pump_events();
    EXPECT_STREQ(slot_name(1), "Pad Two"); // a real pad takes the remote's lower slot
    EXPECT_STREQ(slot_name(2), "Pad Three");
    EXPECT_STREQ(slot_name(3), "Media Remote");
    detach_pad(third);
    pump_events();
    EXPECT_EQ(gamepad_slots[2], nullptr);
    virtual_pad sixth = attach_pad("Pad Six");
    pump_events();
    EXPECT_STREQ(slot_name(2), "Pad Six");

    // Player 1's pad: the stick beyond 8000, a trigger beyond 8192, buttons.
    SDL_JoystickSetVirtualAxis(first.joystick, SDL_CONTROLLER_AXIS_LEFTX, -8000);
    SDL_JoystickSetVirtualAxis(first.joystick, SDL_CONTROLLER_AXIS_LEFTY, 8001);
    SDL_JoystickSetVirtualButton(first.joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump_events();
    uint8_t inputs[4] = {};
    [[maybe_unused]] uint8_t starts = 0;
#if DUSTMOOR_ARCADE
    auto sample = [&] {
        sample_arcade_inputs();
        for (int player = 0; player < 4; ++player)
            inputs[player] = uint8_t(~board.input_ports[1 + player]);
    };
#else
    auto sample = [&] { sample_player_inputs(inputs, &starts); };
#endif
    sample();
    EXPECT_EQ(inputs[0], 0x08 | 0x10);
    SDL_JoystickSetVirtualAxis(first.joystick, SDL_CONTROLLER_AXIS_LEFTX, -8001);
    controls[0][control_jump].pad[1] = pad_right_trigger;
    set_trigger(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192);
    pump_events();
    sample();
    EXPECT_EQ(inputs[0], 0x01 | 0x08 | 0x10);
    set_trigger(first, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8193);
    pump_events();
    sample();
    EXPECT_EQ(inputs[0], 0x01 | 0x08 | 0x10 | 0x20);

    // The remote steers player 4 but its BACK inserts no coin.
    SDL_JoystickSetVirtualButton(remote.joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    SDL_JoystickSetVirtualButton(remote.joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
    SDL_JoystickSetVirtualButton(second.joystick, SDL_CONTROLLER_BUTTON_BACK, 1);
    pump_events();
    sample();
    EXPECT_EQ(inputs[3], 0x02);
#if DUSTMOOR_ARCADE
    EXPECT_EQ(board.input_ports[0], 0xFF & ~0x02); // player 2's pad is a coin, the remote's is not
#endif

#if !DUSTMOOR_ARCADE
    // On the CONTROLS screen of player 2, only player 2's pad binds.
    set_front_end_state(state_controls);
    front_end.controls_player = 1;
    front_end.binding_row = control_coin;
    SDL_JoystickSetVirtualButton(first.joystick, SDL_CONTROLLER_BUTTON_Y, 1);
    pump_events();
    EXPECT_EQ(front_end.binding_row, control_coin);
    set_trigger(second, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8191); // too small to bind
    pump_events();
    EXPECT_EQ(front_end.binding_row, control_coin);
    set_trigger(second, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 9000);
    pump_events();
    EXPECT_EQ(front_end.binding_row, -1);
    EXPECT_EQ(controls[1][control_coin].pad[0], pad_left_trigger);
    EXPECT_NE(read_text(path).find("coin = 6 | lefttrigger, back\n"), std::string::npos) << read_text(path);
    front_end.binding_row = control_up;
    SDL_JoystickSetVirtualButton(second.joystick, SDL_CONTROLLER_BUTTON_X, 1);
    pump_events();
    EXPECT_EQ(controls[1][control_up].pad[0], SDL_CONTROLLER_BUTTON_X);
#endif

    for (virtual_pad* pad : {&remote, &first, &second, &fifth, &sixth})
        detach_pad(*pad);
    pump_events();
    for (SDL_GameController* gamepad : gamepad_slots)
        EXPECT_EQ(gamepad, nullptr);
}

} // namespace
