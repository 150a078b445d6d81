// The real programs in a real window on a private Xvfb server: the board's
// picture letterboxed and scaled at several window sizes, each pixel filter,
// full screen, the arcade edition's window, and the ROM-set window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "assets/tests/forged_rom_set.h"
#include "tests/support/test_files.h"
#include "runtime/tests/host/picture_pack.h"
#include "runtime/tests/host/x_display.h"

namespace {

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The font the build draws beside the programs.
std::string shipped_font() { return extended_program.substr(0, extended_program.rfind('/') + 1) + "font.bmp"; }

// The shipped font, beside the copy of the program in `folder`.
bool place_shipped_font(const std::string& folder)
{
    std::vector<uint8_t> font = read_file(shipped_font());
    if (font.empty())
        return false;
    write_file(folder + "/font.bmp", font);
    return true;
}

// Screenshots are kept here for a person to look at.
std::string screenshot_folder()
{
    std::string folder = SCREENSHOT_FOLDER;
    mkdir(folder.c_str(), 0755);
    return folder;
}

struct program_run {
    pid_t pid = 0;
    std::string err_path;
};

// Starts the program in `folder` (its working folder) on the server's
// display, or with SDL's dummy driver and no display when server is none.
program_run start_program(const x_server* server, const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder, const std::string& data)
{
    program_run run;
    run.err_path = folder + "/run.err";
    // Under the leak checker: what the system's display libraries (D-Bus,
    // X11, OpenGL) keep until the process ends is theirs, not the program's.
    std::string suppressions = folder + "/lsan.supp";
    write_text(suppressions, "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb\nleak:libGLX\nleak:libGL.so\n"
                             "leak:dri.so\nleak:libLLVM\nleak:libglapi\nleak:libubsan.so\n");
    pid_t child = fork();
    if (child == 0) {
        int err = open(run.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        if (server) {
            setenv("DISPLAY", server->name.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        } else {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("BRIMVAULT_DATA", data.c_str(), 1);
        setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 1);
#ifdef __SANITIZE_ADDRESS__
        // The display libraries leave allocations behind in a library they
        // unload, which the leak checker can neither name nor suppress: the
        // windowed runs check memory errors only. Leaks are checked by the
        // headless runs of the same programs.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
        exec_program(program, arguments);
    }
    run.pid = child;
    return run;
}

// Waits for the program's end (at most `seconds`); its exit status, or -1
// after killing it when it did not end.
int wait_for_end(program_run& run, double seconds)
{
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        int status = 0;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            run.pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
    run.pid = 0;
    return -1;
}

// SDL turns SIGTERM into its quit event: the program ends as when its window closes.
int end_program(program_run& run)
{
    if (run.pid <= 0)
        return -1;
    kill(run.pid, SIGTERM);
    return wait_for_end(run, 20);
}

void pause_for(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

struct rectangle {
    int left, top, right, bottom; // inclusive
};

// The picture's lit pixels are the frames-a-second counter's digits, which
// change with the machine's load between the shot a test measures its
// expectation from and a later one: a digit's left or right column may move
// by one board pixel, 5 screen pixels at the largest scale here. Its height
// and top do not change, so the vertical edges keep the slack asked for.
constexpr int digit_slack = 5;

bool is_near(const rectangle& seen, const rectangle& expected, int slack)
{
    return std::abs(seen.left - expected.left) <= slack + digit_slack && std::abs(seen.top - expected.top) <= slack &&
           std::abs(seen.right - expected.right) <= slack + digit_slack &&
           std::abs(seen.bottom - expected.bottom) <= slack;
}

struct window_run : testing::Test {
    x_server server{};
    std::string folder, data;
    program_run run;

    void SetUp() override
    {
        std::string reason;
        ASSERT_TRUE(start_x_server(&server, &reason)) << reason;
        folder = make_test_folder("window_run");
        data = folder + "/data/";
        ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    }
    void TearDown() override
    {
        if (run.pid > 0)
            end_program(run);
        stop_x_server(&server);
        remove_folder(folder);
    }

    // A screenshot saved under `name`, once two in a row agree (the picture
    // has settled); the test fails when it cannot be taken.
    screenshot shoot(const std::string& name)
    {
        std::string path = screenshot_folder() + "/" + name + ".png";
        screenshot last, shot;
        std::string reason;
        for (int attempt = 0; attempt < 40; ++attempt) {
            if (!take_screenshot(server, path, &shot, &reason)) {
                ADD_FAILURE() << reason;
                return shot;
            }
            if (attempt > 0 && shot.rgb == last.rgb)
                break;
            last = shot;
            pause_for(150);
        }
        return shot;
    }
    std::string log() { return read_text(run.err_path); }
    // A settled screenshot whose lit rectangle lies where `expected` says.
    // The lit picture is the frames-a-second count, whose digits change
    // when frames slow (a loaded machine): shots are taken again, for a
    // few seconds, until the count has the extent of the first shot's.
    screenshot shoot_placed(const std::string& name, const rectangle& expected, int slack)
    {
        screenshot shot;
        for (int attempt = 0; attempt < 20; ++attempt) {
            shot = shoot(name);
            rectangle seen{};
            if (lit_bounds(shot, &seen.left, &seen.top, &seen.right, &seen.bottom) && is_near(seen, expected, slack))
                break;
            pause_for(300);
        }
        return shot;
    }

    // Waits (at most 20 s) until the boot screen's texts show, and a little more.
    void wait_for_picture()
    {
        std::string path = folder + "/wait.png";
        for (int attempt = 0; attempt < 100; ++attempt) {
            screenshot shot;
            std::string reason;
            int l, t, r, b;
            ASSERT_TRUE(take_screenshot(server, path, &shot, &reason)) << reason;
            if (lit_bounds(shot, &l, &t, &r, &b))
                break;
            pause_for(200);
        }
        pause_for(500);
    }

    // Starts `program` on the picture pack and finds the window that shows
    // its picture: the window SDL first shows may be replaced when its
    // renderer starts.
    void start_on_picture_pack(const std::string& program, const char* title, unsigned long* window,
                               const char* settings_text = "fps=1\nvsync=0\nwide=off\n")
    {
        // The extended edition's splash keeps its picture black until the
        // game's attract begins, which the boot screen never reaches: its
        // frames-a-second count, drawn over everything, is the lit picture.
        // The picture is the board's 288 columns: WIDE is off, or auto would
        // widen it by the screen's ratio.
        if (program == extended_program)
            write_text(data + "dustmoor.ini", settings_text);
        std::string pack = folder + "/picture.assets";
        ASSERT_EQ(write_picture_pack(pack.c_str()), nullptr);
        run = start_program(&server, program, {"--assets", pack, "--service"}, folder, data);
        ASSERT_NE(wait_for_window(server, title, 20), 0u) << log();
        wait_for_picture();
        *window = wait_for_window(server, title, 20);
        ASSERT_NE(*window, 0u) << log();
    }
};

// The board's boot screen of the picture pack shows white texts on black.
// Their lit rectangle in board pixels, as the program draws it at scale 3.
struct picture_geometry {
    int x, y, w, h; // where the picture lies on the screen
};

// Where the lit rectangle of the board (board_lit, in board pixels) lands in
// a picture placed at `place`, scaled to place.w / picture width.
rectangle expected_lit(const rectangle& board_lit, const picture_geometry& place, int picture_width)
{
    double s = double(place.w) / picture_width;
    return rectangle{place.x + int(board_lit.left * s), place.y + int(board_lit.top * s),
                     place.x + int((board_lit.right + 1) * s) - 1, place.y + int((board_lit.bottom + 1) * s) - 1};
}

void expect_near(const rectangle& seen, const rectangle& expected, int slack, const std::string& what)
{
    EXPECT_NEAR(seen.left, expected.left, slack + digit_slack) << what;
    EXPECT_NEAR(seen.top, expected.top, slack) << what;
    EXPECT_NEAR(seen.right, expected.right, slack + digit_slack) << what;
    EXPECT_NEAR(seen.bottom, expected.bottom, slack) << what;
}

rectangle lit_of(const screenshot& shot)
{
    rectangle lit{};
    EXPECT_TRUE(lit_bounds(shot, &lit.left, &lit.top, &lit.right, &lit.bottom)) << "an all-black screen";
    return lit;
}

// The distinct colours inside a rectangle.
size_t colour_count(const screenshot& shot, const rectangle& area)
{
    std::vector<uint32_t> seen;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            uint32_t pixel = shot.pixel(x, y);
            bool known = false;
            for (uint32_t colour : seen)
                known = known || colour == pixel;
            if (!known)
                seen.push_back(pixel);
            if (seen.size() > 64)
                return seen.size();
        }
    return seen.size();
}

// The brightest red, green and blue inside a rectangle.
uint32_t brightest(const screenshot& shot, const rectangle& area)
{
    uint32_t top = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            for (int shift : {0, 8, 16})
                if ((shot.pixel(x, y) >> shift & 0xFF) > (top >> shift & 0xFF))
                    top = (top & ~(0xFFu << shift)) | (shot.pixel(x, y) & 0xFFu << shift);
    return top;
}

TEST_F(window_run, the_extended_edition_scales_letterboxes_and_filters_its_picture)
{
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(start_on_picture_pack(extended_program, "Gallowmoor Ironbrand Edition", &window));

    // Window scale 3 of the 288 x 224 picture: 864 x 672, filled by the picture.
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(window_geometry(server, window, &wx, &wy, &ww, &wh));
    EXPECT_EQ(ww, 864);
    EXPECT_EQ(wh, 672);
    screenshot first = shoot("extended_864x672_sharp");
    rectangle lit = lit_of(first);
    // At a whole scale of 3 the lit rectangle gives the board's own, exactly.
    ASSERT_EQ((lit.left - wx) % 3, 0);
    ASSERT_EQ((lit.top - wy) % 3, 0);
    rectangle board_lit{(lit.left - wx) / 3, (lit.top - wy) / 3, (lit.right + 1 - wx) / 3 - 1,
                        (lit.bottom + 1 - wy) / 3 - 1};
    // The frames-a-second count stands inside the board's picture.
    EXPECT_GE(board_lit.left, 0);
    EXPECT_LT(board_lit.right, 288);
    EXPECT_LT(board_lit.bottom, 224);
    // Sharp pixels: the count is one grey on black, nothing between.
    const size_t sharp_colours = 2;
    uint32_t white = brightest(first, lit);
    EXPECT_EQ(colour_count(first, lit), sharp_colours);

    struct size_case {
        int w, h;
        picture_geometry fitted;  // s = min(w / 288, h / 224)
    };
    const size_case sizes[] = {
        {1000, 500, {179, 0, 642, 500}},  // pillarbox: s = 2.232
        {600, 700, {0, 117, 600, 466}},   // letterbox: s = 2.083
        {200, 200, {0, 22, 200, 155}},    // smaller than the picture
    };
    for (const size_case& c : sizes) {
        resize_window(server, window, c.w, c.h);
        pause_for(700);
        std::string name = "extended_" + std::to_string(c.w) + "x" + std::to_string(c.h);
        picture_geometry place = {wx + c.fitted.x, wy + c.fitted.y, c.fitted.w, c.fitted.h};
        screenshot shot = shoot_placed(name, expected_lit(board_lit, place, 288), 2);
        expect_near(lit_of(shot), expected_lit(board_lit, place, 288), 2, name);
        // Nothing is drawn outside the window: the bars and the rest are black.
        EXPECT_EQ(shot.pixel(wx + c.w, wy + c.h / 2), 0u) << name;
    }

    // F4: whole scales. At 1000 x 500 the scale 2.232 becomes 2: 576 x 448 centred.
    resize_window(server, window, 1000, 500);
    pause_for(500);
    send_key(server, window, "F4");
    pause_for(700);
    rectangle whole_place = expected_lit(board_lit, {wx + 212, wy + 26, 576, 448}, 288);
    screenshot whole = shoot_placed("extended_1000x500_integer", whole_place, 0);
    rectangle whole_lit = lit_of(whole);
    expect_near(whole_lit, whole_place, 0, "integer scale");
    EXPECT_EQ(colour_count(whole, whole_lit), sharp_colours);
    send_key(server, window, "F4");
    pause_for(500);

    // F3 cycles sharp, smooth, bilinear and crt. At the scale 2.232 the
    // sharp picture keeps two colours; the others blend at the texts' edges.
    picture_geometry fitted = {wx + 179, wy, 642, 500};
    rectangle fitted_lit = expected_lit(board_lit, fitted, 288);
    screenshot sharp = shoot("extended_1000x500_sharp");
    EXPECT_EQ(colour_count(sharp, lit_of(sharp)), sharp_colours);
    const char* filters[] = {"smooth", "bilinear", "crt"};
    for (const char* filter : filters) {
        send_key(server, window, "F3");
        pause_for(700);
        std::string name = std::string("extended_1000x500_") + filter;
        screenshot shot = shoot_placed(name, fitted_lit, 3);
        rectangle seen = lit_of(shot);
        expect_near(seen, fitted_lit, 3, name);
        EXPECT_GT(colour_count(shot, seen), 4u) << name;
        if (std::string(filter) == "crt") {
            // The mask darkens every pixel: nothing reaches the full white.
            uint32_t top = brightest(shot, seen);
            EXPECT_LT(top >> 8 & 0xFF, white >> 8 & 0xFF) << name;
        }
    }
    send_key(server, window, "F3"); // back to sharp

    EXPECT_EQ(end_program(run), 0) << log();
    // The keys reached the program as key presses, and a run without a
    // script wrote the default controls file into the data folder.
    std::string text = log();
    EXPECT_NE(text.find("Key F3 (scancode 60)\n"), std::string::npos) << text;
    EXPECT_NE(read_text(data + "controls.ini").find("\n[player 4]\nup = Keypad 8 | dpup\n"), std::string::npos);
}

TEST_F(window_run, the_window_fits_the_screen_and_is_centred_after_each_size_change)
{
    // The 1280 x 800 screen holds X3 of the board's 288 x 224 (X4 is 1152 x
    // 896); with WIDE AUTO its 16:10 shape widens the picture to 358.
    struct {
        const char* settings;
        int width, height;
        const char* kept;
    } cases[] = {
        {"fps=1\nvsync=0\nwide=off\nwindow_scale=5\n", 864, 672, "5"},
        {"fps=1\nvsync=0\nwide=auto\nwindow_scale=3\n", 1074, 672, "3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.settings);
        unsigned long window = 0;
        ASSERT_NO_FATAL_FAILURE(
            start_on_picture_pack(extended_program, "Gallowmoor Ironbrand Edition", &window, c.settings));
        int wx = 0, wy = 0, ww = 0, wh = 0;
        for (int attempt = 0; attempt < 50; ++attempt) {
            ASSERT_TRUE(window_geometry(server, window, &wx, &wy, &ww, &wh));
            if (ww == c.width && wx == (1280 - c.width) / 2)
                break;
            pause_for(100);
        }
        EXPECT_EQ(ww, c.width);
        EXPECT_EQ(wh, c.height);
        EXPECT_EQ(wx, (1280 - c.width) / 2) << "centred";
        EXPECT_EQ(wy, (800 - c.height) / 2) << "centred";
        EXPECT_EQ(end_program(run), 0) << log();
        // A larger setting stays in the file.
        std::string settings_file = read_text(data + "dustmoor.ini");
        EXPECT_NE(settings_file.find(std::string("window_scale=") + c.kept + "\n"), std::string::npos)
            << settings_file;
    }
}

TEST_F(window_run, f11_puts_the_picture_on_the_whole_screen_and_back)
{
    // Full screen is the window manager's work: a small one runs here.
    ASSERT_TRUE(start_window_manager(server));
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(start_on_picture_pack(extended_program, "Gallowmoor Ironbrand Edition", &window));
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(window_geometry(server, window, &wx, &wy, &ww, &wh));
    ASSERT_EQ(ww, 864);
    screenshot first = shoot("extended_before_full_screen");
    rectangle lit = lit_of(first);
    rectangle board_lit{(lit.left - wx) / 3, (lit.top - wy) / 3, (lit.right + 1 - wx) / 3 - 1,
                        (lit.bottom + 1 - wy) / 3 - 1};

    // F11: full screen; the picture fills the 1280 x 800 screen's height.
    send_key(server, window, "F11");
    pause_for(1200);
    ASSERT_TRUE(window_geometry(server, window, &wx, &wy, &ww, &wh));
    EXPECT_EQ(ww, 1280);
    EXPECT_EQ(wh, 800);
    rectangle full_place = expected_lit(board_lit, {wx + 126, wy, 1028, 800}, 288);
    screenshot full = shoot_placed("extended_full_screen", full_place, 2);
    expect_near(lit_of(full), full_place, 2, "full screen");


    // Alt+Return: back to the window, at its scale.
    send_key(server, window, "Return", true);
    pause_for(1200);
    ASSERT_TRUE(window_geometry(server, window, &wx, &wy, &ww, &wh));
    EXPECT_EQ(ww, 864);
    EXPECT_EQ(wh, 672);
    // Outside a game Escape opens nothing; closing the window ends the program.
    send_key(server, window, "Escape");
    pause_for(600);
    ask_window_to_close(server, window);
    EXPECT_EQ(wait_for_end(run, 20), 0) << log();
}

TEST_F(window_run, the_arcade_edition_opens_864_by_672_and_scales_with_its_window)
{
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(start_on_picture_pack(arcade_program, "Gallowmoor Arcade", &window));
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(window_geometry(server, window, &wx, &wy, &ww, &wh));
    EXPECT_EQ(ww, 864);
    EXPECT_EQ(wh, 672);
    screenshot first = shoot("arcade_864x672");
    rectangle lit = lit_of(first);
    rectangle board_lit{(lit.left - wx) / 3, (lit.top - wy) / 3, (lit.right + 1 - wx) / 3 - 1,
                        (lit.bottom + 1 - wy) / 3 - 1};
    EXPECT_EQ(colour_count(first, lit), 3u);

    resize_window(server, window, 1000, 500);
    pause_for(700);
    screenshot wide = shoot("arcade_1000x500");
    expect_near(lit_of(wide), expected_lit(board_lit, {wx + 179, wy, 642, 500}, 288), 2, "resized");
    // F4 whole scales, F3 smoothing.
    send_key(server, window, "F4");
    pause_for(600);
    screenshot whole = shoot("arcade_1000x500_integer");
    expect_near(lit_of(whole), expected_lit(board_lit, {wx + 212, wy + 26, 576, 448}, 288), 0, "integer");
    send_key(server, window, "F3");
    pause_for(600);
    screenshot smooth = shoot("arcade_1000x500_smooth");
    EXPECT_GT(colour_count(smooth, lit_of(smooth)), 4u);
    // Escape ends the arcade edition.
    send_key(server, window, "Escape");
    EXPECT_EQ(wait_for_end(run, 20), 0) << log();
}

// The count of pixels of one colour inside a rectangle.
int pixels_of(const screenshot& shot, const rectangle& area, uint32_t colour)
{
    int count = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            count += shot.pixel(x, y) == colour;
    return count;
}

// The ROM-set window's runs: a copy of the program in the test's folder, so
// that font.bmp can lie beside it; no assets anywhere.
struct rom_set_window_run : window_run {
    std::string program;
    void SetUp() override
    {
        window_run::SetUp();
        if (HasFatalFailure())
            return;
        program = folder + "/dustmoor";
        write_file(program, read_file(extended_program));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }
    rectangle window_area(unsigned long window)
    {
        int x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(window_geometry(server, window, &x, &y, &w, &h));
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 448);
        return rectangle{x, y, x + w - 1, y + h - 1};
    }
};

constexpr uint32_t window_background = 0x3C1E14, window_title_colour = 0xFFBE3C, window_text = 0xFFFFFF,
                   window_message = 0xFF6E5A;

TEST_F(rom_set_window_run, a_dropped_set_is_converted_and_the_game_starts)
{
    ASSERT_TRUE(place_shipped_font(folder)) << shipped_font();
    run = start_program(&server, program, {"--script", folder + "/end.script"}, folder, data);
    write_text(folder + "/end.script", "30 end\n");
    unsigned long window = wait_for_window(server, "Gallowmoor Ironbrand Edition", 20);
    ASSERT_NE(window, 0u) << log();
    pause_for(500);
    rectangle area = window_area(window);
    screenshot prompt = shoot("rom_set_window_prompt");
    // The prompt: the background, the title and the texts, and no message yet.
    EXPECT_EQ(prompt.pixel(area.left + 2, area.top + 2), window_background);
    // The title is too wide for scale 3: at scale 2, with the rows below it
    // 16 pixels higher.
    EXPECT_GT(pixels_of(prompt, {area.left, area.top + 100, area.right, area.top + 131}, window_title_colour), 500);
    EXPECT_EQ(pixels_of(prompt, {area.left, area.top + 132, area.right, area.top + 163}, window_title_colour), 0);
    EXPECT_GT(pixels_of(prompt, {area.left, area.top + 164, area.right, area.top + 195}, window_text), 300);
    EXPECT_GT(pixels_of(prompt, {area.left, area.top + 204, area.right, area.top + 267}, window_text), 300);
    EXPECT_EQ(pixels_of(prompt, area, window_message), 0);

    // Something that is not a set: the reader's message, in the message colour.
    write_text(folder + "/notes.zip", "not an archive\n");
    ASSERT_TRUE(drop_file(server, window, folder + "/notes.zip"));
    pause_for(500);
    screenshot refused = shoot("rom_set_window_not_a_set");
    EXPECT_GT(pixels_of(refused, {area.left, area.top + 292, area.right, area.top + 311}, window_message), 50);
    EXPECT_EQ(pixels_of(refused, {area.left, area.top, area.right, area.top + 291}, window_message), 0);
    EXPECT_TRUE(file_exists(folder + "/notes.zip"));
    EXPECT_EQ(read_text(folder + "/notes.zip"), "not an archive\n"); // only read

    // The forged set's loose files in a folder: converted into the pack in
    // the data folder, and the game's window opens on it.
    std::string set = folder + "/my set";
    ASSERT_EQ(mkdir(set.c_str(), 0755), 0);
    write_loose_rows(set);
    ASSERT_TRUE(drop_file(server, window, set));
    // The forged set's program data is no real program: the game starts on it
    // and then stops or runs until the script's end.
    int status = wait_for_end(run, 60);
    std::string text = log();
    EXPECT_NE(text.find("Not the set: not a .zip: " + folder + "/notes.zip\n"), std::string::npos) << text;
    EXPECT_NE(text.find("The assets out of the ROM set " + set + " into " + data + "dustmoor.assets\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Assets: " + data + "dustmoor.assets\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Renderer: "), std::string::npos) << text;
    EXPECT_TRUE(file_exists(data + "dustmoor.assets"));
    EXPECT_NE(status, -1) << text;
}

TEST_F(rom_set_window_run, closing_the_window_ends_the_program_quietly)
{
    ASSERT_TRUE(place_shipped_font(folder)) << shipped_font();
    run = start_program(&server, program, {}, folder, data);
    unsigned long window = wait_for_window(server, "Gallowmoor Ironbrand Edition", 20);
    ASSERT_NE(window, 0u) << log();
    ask_window_to_close(server, window);
    EXPECT_EQ(wait_for_end(run, 20), 0) << log();
    std::string text = log();
    EXPECT_NE(text.find("The window asks for the ROM set dustmoor.zip, dustmoor.7z, or the folder rom, beside the "
                        "game or dropped on it\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Assets:"), std::string::npos) << text;
    EXPECT_FALSE(file_exists(data + "dustmoor.assets"));
}

const char missing_window_text[] =
    "The game takes its graphics and sounds from the arcade ROM set (dustmoor.zip or .7z: MAME's set, 4 Players "
    "ver MXC), and there is none beside it; the window that asks for one does not open (no font.bmp beside the "
    "game, or no window).";

TEST_F(rom_set_window_run, without_font_bmp_a_message_box_tells_why_and_the_program_ends)
{
    run = start_program(&server, program, {}, folder, data);
    // The window may show for a moment before the font is found missing.
    unsigned long box = 0;
    for (int attempt = 0; attempt < 20 && !box; ++attempt) {
        pause_for(500);
        unsigned long found = wait_for_window(server, "Gallowmoor Ironbrand Edition", 10);
        int fx = 0, fy = 0, fw = 0, fh = 0;
        if (found && window_geometry(server, found, &fx, &fy, &fw, &fh) && fw != 640)
            box = found;
    }
    ASSERT_NE(box, 0u) << log();
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(window_geometry(server, box, &x, &y, &w, &h));
    EXPECT_NE(w, 640); // the box, not the window
    // The text is broken into lines: the box lies on the 1280-pixel screen.
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 1280) << "a box " << w << " pixels wide";
    shoot("rom_set_window_no_font");
    ask_window_to_close(server, box);
    EXPECT_EQ(wait_for_end(run, 20), 0) << log();
    EXPECT_NE(log().find(std::string(missing_window_text) + "\n"), std::string::npos) << log();
}

TEST(rom_set_window_headless, without_a_display_the_program_ends_after_its_message)
{
    std::string folder = make_test_folder("window_headless");
    std::string data = folder + "/data/";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    std::string program = folder + "/dustmoor";
    write_file(program, read_file(extended_program));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    ASSERT_TRUE(place_shipped_font(folder)) << shipped_font();
    program_run run = start_program(nullptr, program, {}, folder, data);
    EXPECT_EQ(wait_for_end(run, 30), 0);
    EXPECT_NE(read_text(run.err_path).find(std::string(missing_window_text) + "\n"), std::string::npos)
        << read_text(run.err_path);
    remove_folder(folder);
}

} // namespace
