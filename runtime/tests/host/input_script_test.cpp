/*
 * Checks input scripts from their text to their effect. A test writes a script to a temporary
 * file, read_script parses it into events sorted by frame, and feed_script then plays what is due
 * at a rising frame number. Board scripts are judged by the bits of board.input_ports and by work
 * memory, scripts of keys and pads by SDL's event queue and script_keys_down. These are shared by
 * the whole process, so the fixtures reset them before a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/ram_access.h"

namespace {

// Owns one script file and the script last read from it. The pointer is null until a read succeeds
// and after one fails, and TearDown hands it to free_script either way.
struct script_file : testing::Test {
    std::string path;
    input_script* script = nullptr;
    char message[256] = {};

    void SetUp() override
    {
        char name[] = "/tmp/dustmoor_script_XXXXXX";
        // mkstemp creates the file to reserve its name. The descriptor is closed at once, as read
        // opens the file again by path.
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
        reset_board();
    }
    void TearDown() override
    {
        free_script(script);
        std::remove(path.c_str());
    }
    // Overwrites the file and frees the script of the read before, so a pointer kept from an
    // earlier call is no longer valid. On a parse error it returns null and message holds the
    // reason.
    input_script* read(const std::string& text)
    {
        std::FILE* file = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        free_script(script);
        script = read_script(path.c_str(), message, sizeof message);
        return script;
    }
    // The ports are active low: a cleared bit is a pressed input.
    bool down(int port, uint8_t bit) const { return (board.input_ports[port] & bit) == 0; }
};

// A press without a count lasts 4 frames: pressed at 100, down through 103, up at 104. The count
// of 2 keeps jump1 down at 104 and 105 and releases it at 106.
TEST_F(script_file, press_lasts_its_frames_and_is_released_before_the_frames_own_events)
{
    ASSERT_NE(read("100 press shoot1\n104 press jump1 2\n"), nullptr) << message;
    for (uint64_t frame = 0; frame < 100; ++frame) {
        feed_script(script, frame);
        EXPECT_FALSE(down(1, 0x10)) << frame;
    }
    for (uint64_t frame = 100; frame < 104; ++frame) {
        feed_script(script, frame);
        EXPECT_TRUE(down(1, 0x10)) << frame;
    }
    feed_script(script, 104);
    EXPECT_FALSE(down(1, 0x10));
    EXPECT_TRUE(down(1, 0x20));
    feed_script(script, 105);
    EXPECT_TRUE(down(1, 0x20));
    feed_script(script, 106);
    EXPECT_FALSE(down(1, 0x20));
}

// The first press would end at 10 + 5 = 15. The second moves that to 12 + 5 = 17, so the input is
// down from 10 through 16 without a gap.
TEST_F(script_file, a_press_during_a_press_moves_its_release)
{
    ASSERT_NE(read("10 press left2 5\n12 press left2 5\n"), nullptr) << message;
    for (uint64_t frame = 10; frame < 17; ++frame) {
        feed_script(script, frame);
        EXPECT_TRUE(down(2, 0x01)) << frame;
    }
    feed_script(script, 17);
    EXPECT_FALSE(down(2, 0x01));
}

TEST_F(script_file, hold_stays_down_until_release_and_ends_a_running_press)
{
    ASSERT_NE(read("0 hold test\n0 press coin3\n1 hold coin3\n50 release coin3\n60 release test\n"), nullptr)
        << message;
    feed_script(script, 0);
    // Port 5 reads 1 when idle, so 0 is the held test input. It has to stay 0 while coin3 comes
    // and goes on port 0.
    EXPECT_EQ(board.input_ports[5], 0);
    EXPECT_TRUE(down(0, 0x04));
    for (uint64_t frame = 1; frame < 50; ++frame) {
        feed_script(script, frame);
        EXPECT_TRUE(down(0, 0x04)) << frame; // the press's release at frame 4 was cancelled
    }
    feed_script(script, 50);
    EXPECT_FALSE(down(0, 0x04));
    EXPECT_EQ(board.input_ports[5], 0);
    feed_script(script, 60);
    EXPECT_EQ(board.input_ports[5], 1);
}

// Holds one input at a time on a fresh board and compares all six ports, so an input that also
// touched another bit or port would fail. Idle ports read 0xFF, but port 5 reads 0x01.
TEST_F(script_file, every_input_acts_on_its_own_port_bit)
{
    for (int i = 0; i < script_input_count; ++i) {
        reset_board();
        ASSERT_NE(read("0 hold " + std::string(script_inputs[i].name) + "\n"), nullptr) << message;
        feed_script(script, 0);
        for (int port = 0; port < 6; ++port) {
            uint8_t released = port == 5 ? 0x01 : 0xFF;
            uint8_t expected = port == script_inputs[i].port ? uint8_t(released & ~script_inputs[i].bit) : released;
            EXPECT_EQ(board.input_ports[port], expected) << script_inputs[i].name << " port " << port;
        }
    }
    // These pin a few table positions, so that inserting or reordering entries is noticed.
    EXPECT_STREQ(script_inputs[8].name, "test");
    EXPECT_STREQ(script_inputs[13].name, "shoot1");
    EXPECT_STREQ(script_inputs[32].name, "jump4");
}

// Words are big-endian: the odd address 104001 is the low byte of its word, 0x1111 to 0x115A, and
// the even 104002 the high byte, 0x2222 to 0xC322. Addresses and values are hexadecimal with or
// without 0x.
TEST_F(script_file, poke_writes_the_byte_in_its_lane)
{
    ASSERT_NE(read("5 poke 104001 5A\n5 poke 0x104002 0xC3\n"), nullptr) << message;
    write_work_word(0x104000, 0x1111);
    write_work_word(0x104002, 0x2222);
    feed_script(script, 4);
    EXPECT_EQ(read_work_word(0x104000), 0x1111);
    feed_script(script, 5);
    EXPECT_EQ(read_work_word(0x104000), 0x115A);
    EXPECT_EQ(read_work_word(0x104002), 0xC322);
}

TEST_F(script_file, events_of_a_frame_act_in_line_order_whatever_the_file_order)
{
    ASSERT_NE(read("20 release up1\n10 hold up1\n20 hold up1\n# a comment line\n\n  \t\n"
                   "15 poke 104001 01 # trailing comment\n"),
              nullptr)
        << message;
    ASSERT_EQ(script->count, 4u);
    EXPECT_EQ(script->events[0].frame, 10u);
    EXPECT_EQ(script->events[1].frame, 15u);
    EXPECT_EQ(script->events[1].line, 7u);
    EXPECT_EQ(script->events[2].line, 1u);
    EXPECT_EQ(script->events[3].line, 3u);
    // Feeding starts at 20, so the events of frames 10 and 15 are past due and are played first,
    // in order.
    feed_script(script, 20);
    EXPECT_TRUE(down(1, 0x04)); // released by line 1, held again by line 3
}

// The end at 10 + 5 = 15 also moves the base, so the release lands at 15 + 3 = 18. An end is not
// stored as an event, hence a count of 2.
TEST_F(script_file, relative_frames_count_from_the_line_before_of_any_kind)
{
    ASSERT_NE(read("+10 hold up1\n+5 end\n+3 release up1\n"), nullptr) << message;
    ASSERT_EQ(script->count, 2u);
    EXPECT_EQ(script->events[0].frame, 10u);
    EXPECT_EQ(script->events[1].frame, 18u);
    EXPECT_EQ(script_end_frame(script), 16u);
}

// The end frame is one past the line's own: 300 gives 301. This leaves 0 free to mean a script
// without an end.
TEST_F(script_file, the_earliest_end_wins)
{
    ASSERT_NE(read("600 end\n300 end\n900 end\n"), nullptr) << message;
    EXPECT_EQ(script_end_frame(script), 301u);
    EXPECT_EQ(script->count, 0u);
    ASSERT_NE(read("5 hold up1\n"), nullptr) << message;
    EXPECT_EQ(script_end_frame(script), 0u);
}

// Limits are tried one step outside: 100001 frames, a 25-bit address, a value of 100 hexadecimal.
// Signs are refused where a plain number is due, and names and actions are case-sensitive.
TEST_F(script_file, parse_errors_name_the_file_the_line_and_the_reason)
{
    struct error_case {
        const char* line;
        const char* reason;
    };
    const error_case cases[] = {
        {"100", "expected 'FRAME ACTION [ARGUMENTS]'"},
        {"1 2 3 4 5 6", "expected 'FRAME ACTION [ARGUMENTS]'"},
        {"x10 press up1", "bad frame 'x10'"},
        {"-1 press up1", "bad frame '-1'"},
        {"99999999999999999999 end", "bad frame '99999999999999999999'"},
        {"+x press up1", "bad relative frame '+x'"},
        {"+ press up1", "bad relative frame '+'"},
        {"1 press", "expected 'press INPUT [FRAMES]'"},
        {"1 press up1 4 5", "expected 'press INPUT [FRAMES]'"},
        {"1 hold", "expected 'hold INPUT'"},
        {"1 hold up1 4", "expected 'hold INPUT'"},
        {"1 release up1 4", "expected 'release INPUT'"},
        {"1 press up5", "unknown input 'up5'"},
        {"1 hold Coin1", "unknown input 'Coin1'"},
        {"1 press up1 0", "bad frame count '0'"},
        {"1 press up1 100001", "bad frame count '100001'"},
        {"1 press up1 +3", "bad frame count '+3'"},
        {"1 poke 104000", "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte"},
        {"1 poke 1000000 01", "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte"},
        {"1 poke 104000 100", "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte"},
        {"1 poke -104000 01", "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte"},
        {"1 poke 104000 1g", "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte"},
        {"1 poke 104000 01 02", "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte"},
        {"1 end now", "expected 'end' with no arguments"},
        {"1 tap up1", "unknown action 'tap'"},
        {"1 Press up1", "unknown action 'Press'"},
    };
    for (const error_case& c : cases) {
        EXPECT_EQ(read(std::string("# header\n0 hold up1\n") + c.line + "\n"), nullptr) << c.line;
        EXPECT_EQ(std::string(message), path + ":3: " + c.reason) << c.line;
    }
}

TEST_F(script_file, accepted_limits_and_long_words)
{
    EXPECT_NE(read("1 poke 1C0100 FF\n2 poke FFFFFF 0\n3 press up1 100000\n4 press up1 1\n"), nullptr) << message;
    // Words are read with at most 31 characters: a longer input name goes on as a further word.
    EXPECT_EQ(read("1 hold " + std::string(40, 'a') + "\n"), nullptr);
    // The 40 letters split into words of 31 and 9, so hold sees two arguments and complains of its
    // form, not of an unknown input.
    EXPECT_EQ(std::string(message), path + ":1: expected 'hold INPUT'");
}

TEST_F(script_file, a_missing_file_cannot_be_read)
{
    std::string missing = path + ".missing";
    // read would create the file, so read_script is called directly; the fixture's script stays
    // null.
    EXPECT_EQ(read_script(missing.c_str(), message, sizeof message), nullptr);
    EXPECT_EQ(std::string(message), missing + ": cannot be read");
}

} // namespace

// ---- Host inputs and shots ----

#include <SDL.h>

#include <sys/stat.h>

namespace {

// An underscore in a key name stands for the space in SDL's name, and pad N is stored as
// source_pad + N - 1. Failures are compared from the line number on, as the path differs from run
// to run.
TEST_F(script_file, host_inputs_and_shots_are_read_by_their_names)
{
    struct {
        const char* line;
        const char* failure; // none: read
        uint8_t source;
        int32_t code;
    } table[] = {
        {"1 press key:Left_Alt", nullptr, source_key, SDL_SCANCODE_LALT},
        {"1 hold key:Keypad_Enter", nullptr, source_key, SDL_SCANCODE_KP_ENTER},
        {"1 press pad2:dpup 3", nullptr, source_pad + 1, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"1 release pad4:start", nullptr, source_pad + 3, SDL_CONTROLLER_BUTTON_START},
        {"1 press key:Nokey", ":1: unknown key 'Nokey'", 0, 0},
        {"1 press key:", ":1: unknown key ''", 0, 0},
        {"1 press pad5:a", ":1: unknown input 'pad5:a'", 0, 0},
        {"1 press pad1:zz", ":1: unknown button 'zz'", 0, 0},
        {"1 shot ../up", ":1: expected 'shot NAME', a name of letters, digits, '_', '-' and '.'", 0, 0},
        {"1 shot .hidden", ":1: expected 'shot NAME', a name of letters, digits, '_', '-' and '.'", 0, 0},
        {"1 shot", ":1: expected 'shot NAME', a name of letters, digits, '_', '-' and '.'", 0, 0},
        {"1 press key:A\n2 wait ../go", ":2: expected 'wait NAME', a file name of letters, digits, '_', '-' and '.'",
         0, 0},
        {"1 press key:A\n2 wait", ":2: expected 'wait NAME', a file name of letters, digits, '_', '-' and '.'", 0, 0},
    };
    for (auto& t : table) {
        SCOPED_TRACE(t.line);
        input_script* read_back = read(std::string(t.line) + "\n");
        if (t.failure) {
            EXPECT_EQ(read_back, nullptr);
            EXPECT_EQ(std::string(message), path + t.failure);
            continue;
        }
        ASSERT_NE(read_back, nullptr) << message;
        EXPECT_TRUE(read_back->host_input);
        EXPECT_EQ(read_back->events[0].source, t.source);
        EXPECT_EQ(read_back->events[0].code, t.code);
    }
    // The shot comes first in the file but second by frame, so it is events[1].
    ASSERT_NE(read("3 shot menu-1.a\n2 press pad3:b\n9 end\n"), nullptr) << message;
    EXPECT_EQ(script->pads, 3) << "pads 1 to 3 are attached, so that pad 3 is the third player's";
    EXPECT_STREQ(script->events[1].name, "menu-1.a");
    EXPECT_EQ(script_end_frame(script), 10u);
}

// The error names the board input's line wherever the first key or pad stands: in the second
// script the board line comes before the pad line that makes it wrong. Pokes and ends fit both
// kinds.
TEST_F(script_file, a_script_of_keys_and_pads_takes_no_board_input_but_pokes_and_ends)
{
    EXPECT_EQ(read("1 press key:Z\n2 poke 104001 02\n5 press shoot1\n6 end\n"), nullptr);
    EXPECT_EQ(std::string(message), path + ":3: a board input in a script of keys and pads");
    EXPECT_EQ(read("# board first\n1 hold up1\n5 release pad1:a\n"), nullptr);
    EXPECT_EQ(std::string(message), path + ":2: a board input in a script of keys and pads");
    ASSERT_NE(read("1 press key:Z\n2 poke 104001 02\n6 end\n"), nullptr) << message;
    EXPECT_FALSE(read("1 press shoot1\n2 shot board\n")->host_input) << "shots alone keep a board script";
    EXPECT_EQ(read("1 press shoot1\n# no keys\n3 wait go\n"), nullptr) << "a board script's frames cannot stand still";
    EXPECT_EQ(std::string(message), path + ":3: a wait in a script without keys or pads");
}

// Adds SDL's event queue, started once for the whole suite. Events and held keys left by one test
// would be read by the next, so SetUp clears both.
struct host_script_file : script_file {
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override
    {
        script_file::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::fill(std::begin(script_keys_down), std::end(script_keys_down), false);
    }
    // The key events in SDL's queue, "+NAME" down and "-NAME" up, with
    // " alt" when an Alt key is held.
    std::string key_events()
    {
        std::string seen;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP)
                continue;
            seen += (event.type == SDL_KEYDOWN ? "+" : "-") +
                    std::string(SDL_GetScancodeName(event.key.keysym.scancode)) +
                    ((event.key.keysym.mod & KMOD_ALT) ? " alt " : " ");
        }
        return seen;
    }
};

// Return is pressed at 2 until 4, and the press at 3 moves its release to 5, so passes 3 and 4
// show it held with no event. Alt's own press already carries the modifier, and its release no
// longer does.
TEST_F(host_script_file, keys_send_their_events_and_stay_held_for_the_controls)
{
    ASSERT_NE(read("1 hold key:Left_Alt\n2 press key:Return 2\n3 press key:Return 2\n6 release key:Left_Alt\n"),
              nullptr)
        << message;
    std::vector<std::string> seen;
    for (uint64_t pass = 1; pass <= 7; ++pass) {
        feed_script(script, pass);
        seen.push_back(key_events() + (script_keys_down[SDL_SCANCODE_RETURN] ? "[Return held]" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"+Left Alt alt ", "+Return alt [Return held]",
                                              "[Return held]", "[Return held]", "-Return alt ", "-Left Alt ",
                                              ""}))
        << "a press during a press moves its release, with no second event";
}

// The wait looks for its file in the current folder, so the test moves into a new, empty one and
// returns at the end. Passes 1 and 2 press and release A; from 3 on, B and C are held back.
TEST_F(host_script_file, a_wait_holds_the_lines_after_it_until_its_file_exists)
{
    char name[] = "/tmp/dustmoor_wait_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string folder = name;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ASSERT_NE(read("1 press key:A 1\n3 wait go\n3 press key:B 1\n4 press key:C 1\n"), nullptr) << message;
    std::string seen;
    for (uint64_t pass = 1; pass <= 3; ++pass) {
        feed_script(script, pass);
        seen += key_events();
    }
    EXPECT_EQ(seen, "+A -A ") << "the lines from the wait on stand still";
    EXPECT_TRUE(script_waits(script, 3));
    EXPECT_FALSE(script_waits(script, 2)) << "a wait not yet due";
    feed_script(script, 3);
    EXPECT_EQ(key_events(), "");
    std::FILE* go = std::fopen("go", "w");
    ASSERT_NE(go, nullptr);
    std::fclose(go);
    // The file is looked for at the call itself: the answer changes before the script is fed
    // again.
    EXPECT_FALSE(script_waits(script, 3));
    feed_script(script, 4);
    EXPECT_EQ(key_events(), "+B +C ") << "once the file is there the lines held back act";
    EXPECT_FALSE(script_waits(script, 4));
    std::remove("go");
    EXPECT_EQ(chdir(here), 0);
    rmdir(folder.c_str());
}

// Feeding a script only marks shots as due; write_due_shots writes them and clears the count. Both
// shots of frame 2 must therefore get the same picture and text.
TEST_F(host_script_file, shots_due_are_written_into_the_screenshots_folder)
{
    char name[] = "/tmp/dustmoor_shots_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string folder = name;
    ASSERT_NE(read("2 shot first\n2 shot second\n3 press key:A\n"), nullptr) << message;
    const uint32_t pixels[4] = {0x102030, 0x405060, 0x708090, 0xA0B0C0}; // 2 x 2, a stride of 2
    feed_script(script, 1);
    EXPECT_EQ(script->shot_count, 0);
    feed_script(script, 2);
    EXPECT_EQ(script->shot_count, 2);
    feed_script(script, 3);
    EXPECT_EQ(script->shot_count, 2) << "a pass that writes no picture keeps the shots due";
    unsetenv("DUSTMOOR_SCREENSHOTS");
    write_due_shots(script, pixels, 2, 2, 2, "1 2 1 1000003 HELLO\n");
    EXPECT_EQ(script->shot_count, 0) << "without the folder nothing is written and the shots are gone";
    struct stat info;
    EXPECT_NE(stat((folder + "/first.png").c_str(), &info), 0);

    feed_script(script, 0);
    // Going back to the first event makes both shots due a second time.
    script->next = 0;
    feed_script(script, 2);
    setenv("DUSTMOOR_SCREENSHOTS", folder.c_str(), 1);
    // The sizes are stride, width and height. A width of 1 with a stride of 2 tells the two apart:
    // the header must show 1 x 2.
    write_due_shots(script, pixels, 2, 1, 2, "1 2 1 1000003 HELLO\n");
    unsetenv("DUSTMOOR_SCREENSHOTS");
    for (const char* shot : {"first", "second"}) {
        std::FILE* file = std::fopen((folder + "/" + shot + ".png").c_str(), "rb");
        ASSERT_NE(file, nullptr) << shot;
        // 33 bytes cover the PNG signature (8) and the whole IHDR chunk (25). Width and height are
        // big-endian, so small values sit in their last bytes, 19 and 23.
        unsigned char head[33] = {};
        EXPECT_EQ(std::fread(head, 1, 33, file), 33u);
        std::fclose(file);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR");
        EXPECT_EQ(head[19], 1) << "width 1";
        EXPECT_EQ(head[23], 2) << "height 2";
        EXPECT_EQ(head[25], 2) << "RGB";
        file = std::fopen((folder + "/" + shot + ".txt").c_str(), "r");
        ASSERT_NE(file, nullptr);
        char text[64] = {};
        // The text is 20 bytes with its line feed. Room for more is offered, so anything written
        // after it would change the count.
        EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 20u);
        std::fclose(file);
        EXPECT_STREQ(text, "1 2 1 1000003 HELLO\n");
        // The files must go first, as rmdir removes only an empty folder.
        std::remove((folder + "/" + shot + ".png").c_str());
        std::remove((folder + "/" + shot + ".txt").c_str());
    }
    rmdir(folder.c_str());
}

} // namespace
