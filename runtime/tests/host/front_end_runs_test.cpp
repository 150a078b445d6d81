// The real extended edition walked as a player walks it, headless (SDL's
// dummy video driver), by host-input scripts: the splash, every menu screen
// with a value changed on each, the rider choice, a game, PAUSE, QUIT GAME
// and EXIT, once by keys and once by the first gamepad. Each screen's shot
// (a PNG of the composed picture and the overlay's texts) is checked and
// kept in the screenshots folder; the settings the walk changed are in
// dustmoor.ini after EXIT and a second run reads them back. A second walk
// goes through the whole edition: the attract, the secret code and a VELKOR
// CODE game, the BOUNTY HUNT modes behind their banners with both bonus
// stages played through (followed by the board writes the program's watch
// reports: the picture's shadow level and a score display's hit count), an
// ARCADE game restarted and quit, and EXIT.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/tests/host/front_end_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "tests/support/bonus_stage_data.h"
#include "tests/support/child_process.h"
#include "tests/support/png_files.h"
#include "tests/support/test_files.h"

namespace {

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string kept_shots = SCREENSHOT_FOLDER;

struct front_end_runs : kept_run_suite {
    static void SetUpTestSuite() { write_run_files("front_end_runs", "front_end.assets", write_front_end_pack); }

    // A --fast run of the script in a data folder of its own (made afresh
    // unless `keep_data`), shots into `shots`.
    static run_result walk(const std::string& name, const std::string& script, const std::string& data,
                           const std::string& shots, bool keep_data = false)
    {
        if (!keep_data)
            std::system(("rm -rf " + data).c_str());
        std::system(("mkdir -p " + data + " " + shots).c_str());
        write_text(folder + "/" + name + ".script", script);
        run_settings settings;
        settings.data_folder = data + "/";
        setenv("DUSTMOOR_SCREENSHOTS", shots.c_str(), 1);
        run_result result = run(extended_program,
                                {"--assets", pack, "--script", folder + "/" + name + ".script", "--fast",
                                 "--hashes", data + "/hashes.txt"},
                                data, settings);
        unsetenv("DUSTMOOR_SCREENSHOTS");
        return result;
    }
};


// The texts each shot's overlay drew (the keys' walk and the pad's alike).
const std::map<std::string, std::vector<std::string>> expected_texts = {
    {"splash", {}},
    {"main_menu",
     {"120 98 1 1000003 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER",
      "116 140 1 1000006 OPTIONS", "128 154 1 1000006 EXIT", "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
    {"velkor_code",
     {"56 30 2 1000004 VELKOR CODE", "48 66 1 1000003 STAGE", "200 66 1 1000003 < 1 >", "96 80 1 1000005 MORTON VASKE", "48 100 1 1000006 LIVES",
      "160 100 1 1000005 < NORMAL >", "48 114 1 1000006 INVINCIBLE", "184 114 1 1000005 < OFF >",
      "48 128 1 1000006 1 SHOT KILL", "184 128 1 1000005 < OFF >", "48 142 1 1000006 SAME RIDER",
      "184 142 1 1000005 < OFF >", "48 164 1 1000006 START", "48 178 1 1000006 BACK"}},
    {"velkor_code_stage",
     {"56 30 2 1000004 VELKOR CODE", "48 66 1 1000003 STAGE", "200 66 1 1000003 < 2 >", "68 80 1 1000005 SQUINT JORY HALBECK", "48 100 1 1000006 LIVES",
      "160 100 1 1000005 < NORMAL >", "48 114 1 1000006 INVINCIBLE", "184 114 1 1000005 < OFF >",
      "48 128 1 1000006 1 SHOT KILL", "184 128 1 1000005 < OFF >", "48 142 1 1000006 SAME RIDER",
      "184 142 1 1000005 < OFF >", "48 164 1 1000006 START", "48 178 1 1000006 BACK"}},
    {"bounty_hunt",
     {"56 48 2 1000004 BOUNTY HUNT", "108 80 1 1000006 FREE PLAY", "108 94 1 1000003 BOSS RUSH",
      "96 108 1 1000006 BONUS STAGES", "104 122 1 1000006 LONE RIDER", "128 136 1 1000006 BACK",
      "16 164 1 1000005 THE WANTED MEN ONE AFTER ANOTHER", "64 178 1 1000005 EACH FROM HIS POSTER"}},
    {"options",
     {"88 40 2 1000004 OPTIONS", "48 64 1 1000006 CONTROLS", "48 78 1 1000006 DIFFICULTY",
      "136 78 1 1000005 < VERY EASY >", "48 92 1 1000006 LIVES", "200 92 1 1000005 < 4 >",
      "48 106 1 1000003 CONTINUES", "200 106 1 1000003 < 9 >", "48 120 1 1000006 VIDEO", "48 134 1 1000006 SOUND",
      "48 148 1 1000006 COINS", "136 148 1 1000005 < UNLIMITED >", "48 176 1 1000006 BACK"}},
    {"controls",
     {"80 14 2 1000004 CONTROLS", "48 36 1 1000006 PLAYER", "200 36 1 1000005 < 2 >", "48 56 1 1000006 UP",
      "48 72 1 1000006 DOWN", "48 88 1 1000006 LEFT", "48 104 1 1000006 RIGHT", "48 120 1 1000006 SHOOT",
      "48 136 1 1000006 JUMP", "48 152 1 1000006 START", "48 168 1 1000006 COIN", "48 182 1 1000003 AUTO SHOOT",
      "192 182 1 1000003 < ON >", "48 196 1 1000006 DEFAULTS", "48 214 1 1000006 BACK"}},
    {"video",
     {"104 24 2 1000004 VIDEO", "48 52 1 1000006 WINDOW", "192 52 1 1000005 < X4 >", "48 66 1 1000006 FULL SCREEN",
      "184 66 1 1000005 < OFF >", "48 80 1 1000006 PIXELS", "160 80 1 1000005 < SMOOTH >",
      "48 94 1 1000006 INTEGER SCALE", "184 94 1 1000005 < OFF >", "48 108 1 1000006 WIDE",
      "144 108 1 1000005 < AUTO OFF >", "48 122 1 1000003 VSYNC", "184 122 1 1000003 < OFF >",
      "48 136 1 1000006 FPS", "184 136 1 1000005 < OFF >", "48 150 1 1000006 SCREEN",
      "160 150 1 1000005 < NORMAL >", "48 178 1 1000006 BACK"}},
    {"sound",
     {"104 48 2 1000004 SOUND", "48 80 1 1000006 DEMO SOUND", "192 80 1 1000005 < ON >", "48 94 1 1000006 VOLUME",
      "200 94 1 1000005 < 4 >", "48 108 1 1000003 OUTPUT", "176 108 1 1000003 < MONO >",
      "48 122 1 1000006 SOUND TEST", "48 150 1 1000006 BACK"}},
    {"sound_test",
     {"64 48 2 1000004 SOUND TEST", "48 80 1 1000006 MUSIC", "112 80 1 1000005 < RIDER SELECT >",
      "48 94 1 1000003 EFFECT", "192 94 1 1000003 < 26 >", "48 108 1 1000006 STOP", "48 136 1 1000006 BACK"}},
    {"rider_choice", {"28 52 1 FF5050 1P", "76 188 1 1000006 CHOOSE YOUR RIDER"}},
    {"pause",
     {"104 64 2 1000004 PAUSE", "112 100 1 1000003 CONTINUE", "116 114 1 1000006 RESTART",
      "108 128 1 1000006 QUIT GAME"}},
    {"pause_quit_game",
     {"104 64 2 1000004 PAUSE", "112 100 1 1000006 CONTINUE", "116 114 1 1000006 RESTART",
      "108 128 1 1000003 QUIT GAME"}},
    {"menu_after_game",
     {"120 98 1 1000003 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER",
      "116 140 1 1000006 OPTIONS", "100 154 1 1000006 VELKOR CODE", "128 168 1 1000006 EXIT",
      "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
    {"exit",
     {"120 98 1 1000006 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER",
      "116 140 1 1000006 OPTIONS", "100 154 1 1000006 VELKOR CODE", "128 168 1 1000003 EXIT",
      "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
};

// The screens drawn over the whole canvas dimmed, by their factor: no pixel
// of the band above the title is brighter than the factor lets it be.
const std::map<std::string, int> dimmed_by = {
    {"velkor_code", 48}, {"bounty_hunt", 48}, {"options", 64}, {"controls", 48}, {"video", 48},
    {"sound", 48},       {"sound_test", 48},  {"pause", 96},   {"pause_quit_game", 96},
};

uint32_t rgb_of_palette_word(uint16_t word)
{
    auto channel = [&](int shift) {
        uint32_t c = (word >> shift) & 0x1F;
        return (c << 3) | (c >> 2);
    };
    return channel(0) << 16 | channel(5) << 8 | channel(10);
}

// How many pixels of the text line's cells (8 pixels high from its y, as
// wide as its text) are of the colour (with `same`) or of any other.
int pixels_in_line(const shot_picture& picture, const std::string& line, uint32_t colour, bool same)
{
    int x = 0, y = 0, size = 0;
    char text[80] = {};
    if (std::sscanf(line.c_str(), "%d %d %d %*x %79[^\n]", &x, &y, &size, text) != 4)
        return 0;
    int width = int(std::strlen(text)) * (size >= 2 ? 16 : 8), height = size >= 2 ? 16 : 8;
    int count = 0;
    for (int row = y; row < y + height && row < int(picture.height); ++row)
        for (int column = x; column < x + width && column < int(picture.width); ++column)
            count += (picture.at(column, row) == colour) == same;
    return count;
}

int pixels_of_colour(const shot_picture& picture, const std::string& line, uint32_t colour)
{
    return pixels_in_line(picture, line, colour, true);
}

int brightest_channel(const shot_picture& picture, int y0, int y1)
{
    int brightest = 0;
    for (int y = y0; y < y1; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            for (int shift = 0; shift <= 16; shift += 8)
                brightest = std::max(brightest, int(picture.at(int(x), y) >> shift & 0xFF));
    return brightest;
}

struct walked : front_end_runs {
    static run_result keys, pad;
    static void SetUpTestSuite()
    {
        front_end_runs::SetUpTestSuite();
        shots = folder + "/shots";
        keys = walk("keys", menu_walk_script(walk_device::keys, true), folder + "/keys", shots + "/keys");
        pad = walk("pad", menu_walk_script(walk_device::pad, true), folder + "/pad", shots + "/pad");
        keep_shots(shots);
    }
    // Each test program walks on its own and reads its own shots (ctest runs
    // the cases as processes side by side); copies go to the kept folder.
    static std::string shots;
    static void keep_shots(const std::string& from)
    {
        std::system(("mkdir -p " + kept_shots + " && cp -r " + from + "/. " + kept_shots + "/").c_str());
    }
};
run_result walked::keys, walked::pad;
std::string walked::shots;

// The walk's board frames until EXIT ends it: fewer than the script's host
// passes (the PAUSE menu's passes run no frame, and EXIT comes before the
// script's end); without its shots the walk is shorter.
constexpr size_t walk_board_frames = 1489;
constexpr size_t kept_walk_board_frames = 1437;

TEST_F(walked, keys_and_pad_reach_every_screen_alike_and_exit)
{
    for (const run_result* r : {&keys, &pad}) {
        ASSERT_EQ(r->status, 0) << r->err;
        EXPECT_EQ(r->err.find("68000 stopped"), std::string::npos) << r->err;
    }
    std::string key_hashes = read_text(folder + "/keys/hashes.txt");
    EXPECT_TRUE(key_hashes == read_text(folder + "/pad/hashes.txt")) << "the two walks' boards differ";
    EXPECT_EQ(lines_of(key_hashes).size(), walk_board_frames) << "EXIT ends the run";
    for (const walk_shot& shot : menu_walk_shots()) {
        SCOPED_TRACE(shot.name);
        std::string key_text = read_text(shots + "/keys/" + shot.name + ".txt");
        EXPECT_EQ(key_text, read_text(shots + "/pad/" + shot.name + ".txt"));
        EXPECT_TRUE(read_text(shots + "/keys/" + shot.name + ".png") ==
                    read_text(shots + "/pad/" + shot.name + ".png"))
            << "the two walks' pictures differ";
        auto expected = expected_texts.find(shot.name);
        ASSERT_NE(expected, expected_texts.end());
        EXPECT_EQ(lines_of(key_text), expected->second);
    }
}

TEST_F(walked, each_screen_is_dimmed_and_shows_its_highlighted_row_in_its_colour)
{
    const uint32_t highlighted = rgb_of_palette_word(walk_highlighted_colour);
    const uint32_t normal = rgb_of_palette_word(walk_normal_colour);
    for (const walk_shot& shot : menu_walk_shots()) {
        SCOPED_TRACE(shot.name);
        shot_picture picture = read_shot_png(shots + "/keys/" + shot.name + ".png");
        ASSERT_EQ(picture.width, 288u);
        ASSERT_EQ(picture.height, 224u);
        auto dimmed = dimmed_by.find(shot.name);
        if (dimmed != dimmed_by.end()) {
            EXPECT_LE(brightest_channel(picture, 0, 12), 255 * dimmed->second / 256);
        }
        for (const std::string& line : lines_of(read_text(shots + "/keys/" + shot.name + ".txt"))) {
            if (line.find(" 1000003 ") != std::string::npos) {
                EXPECT_GT(pixels_of_colour(picture, line, highlighted), 0) << line;
                EXPECT_EQ(pixels_of_colour(picture, line, normal), 0) << line;
            } else if (line.find(" 1000006 ") != std::string::npos) {
                EXPECT_GT(pixels_of_colour(picture, line, normal), 0) << line;
                EXPECT_EQ(pixels_of_colour(picture, line, highlighted), 0) << line;
            }
        }
    }
}

TEST_F(walked, the_settings_changed_are_in_dustmoor_ini_and_a_second_run_reads_them_back)
{
    const std::string ini = folder + "/keys/dustmoor.ini";
    std::string text = read_text(ini);
    for (const char* line : {"window_scale=4", "pixels=smooth", "vsync=0", "volume=4", "sound=mono", "difficulty=2",
                             "lives=4", "continues=9", "velkor_code=1", "auto_shoot=2"})
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << " in\n" << text;
    EXPECT_FALSE(file_exists(ini + ".new"));

    run_result again = walk("read_back", settings_check_script(walk_device::keys), folder + "/keys",
                            shots + "/read_back", true);
    keep_shots(shots);
    ASSERT_EQ(again.status, 0) << again.err;
    auto shown = [&](const char* name) { return read_text(shots + "/read_back/" + name + ".txt"); };
    for (const char* value : {"< VERY EASY >", "200 92 1 1000005 < 4 >", "< 9 >"})
        EXPECT_NE(shown("options_read_back").find(value), std::string::npos) << value;
    for (const char* value : {"< X4 >", "< SMOOTH >", "184 122 1 1000005 < OFF >"})
        EXPECT_NE(shown("video_read_back").find(value), std::string::npos) << value;
    for (const char* value : {"200 94 1 1000005 < 4 >", "< MONO >"})
        EXPECT_NE(shown("sound_read_back").find(value), std::string::npos) << value;
    EXPECT_EQ(read_text(ini), text) << "nothing changed, nothing written";
}

// The walk without shots is the kept end-to-end run menus_extended: its hash
// files repeat exactly and keep their digests. A change to the front end's
// behaviour changes them: record them again, on purpose, from the failure's
// message.
constexpr uint64_t menus_board_digest = 0x7F814C16775CD756;
constexpr uint64_t menus_video_digest = 0x8EB6EBD3C6E99282;
constexpr uint64_t menus_sound_digest = 0xF36DC4FEEF130C6A;

TEST_F(front_end_runs, the_kept_walk_repeats_its_hash_files_and_keeps_their_digests)
{
    write_text(folder + "/menus.script", menu_walk_script(walk_device::keys, false));
    auto hashed_walk = [&] {
        std::string data = folder + "/kept";
        std::system(("rm -rf " + data + " && mkdir -p " + data).c_str());
        return hashed_program_run(extended_program, pack, folder + "/menus.script", data, kept_walk_board_frames);
    };
    program_hashes first = hashed_walk();
    expect_same_hashes(first, hashed_walk(), "two runs");
    expect_kept_digests(first, menus_board_digest, menus_video_digest, menus_sound_digest);
}

TEST_F(front_end_runs, the_rider_choice_frames_follow_the_picture_upside_down)
{
    std::string shots = folder + "/orientation_shots";
    run_result result = walk("orientation", rider_orientation_script(), folder + "/orientation", shots);
    ASSERT_EQ(result.status, 0) << result.err;
    std::system(("mkdir -p " + kept_shots + " && cp " + shots + "/rider_choice_* " + kept_shots + "/").c_str());
    // 1P's frame on DARRO: upright in the first column from (2, 30), 68 x
    // 148; the picture turned half a turn puts it in the last, from
    // (288 - 2 - 68, 224 - 30 - 148). Its label goes with it.
    struct {
        const char* shot;
        std::string label;
        int x, y;
    } table[] = {
        {"rider_choice_upright", "28 52 1 FF5050 1P", 2, 30},
        {"rider_choice_upside_down", "244 164 1 FF5050 1P", 218, 46},
    };
    for (auto& t : table) {
        SCOPED_TRACE(t.shot);
        std::vector<std::string> lines = lines_of(read_text(shots + "/" + t.shot + ".txt"));
        EXPECT_NE(std::find(lines.begin(), lines.end(), t.label), lines.end()) << testing::PrintToString(lines);
        shot_picture p = read_shot_png(shots + "/" + t.shot + ".png");
        ASSERT_EQ(p.width, 288u);
        EXPECT_EQ(p.at(t.x, t.y), 0xFF5050u);
        EXPECT_EQ(p.at(t.x + 67, t.y + 100), 0xFF5050u);
        EXPECT_NE(p.at(288 - t.x - 68 + 1, 224 - t.y - 148 + 1), 0xFF5050u) << "nothing where the other one stands";
    }
}

// ---- The whole edition in one walk ----

// The texts each shot of the extended walk drew.
const std::map<std::string, std::vector<std::string>> extended_texts = {
    {"splash", {}},
    {"attract", {}},
    {"main_menu",
     {"120 98 1 1000003 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER", "116 140 1 1000006 OPTIONS", "128 154 1 1000006 EXIT", "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
    {"velkor_code",
     {"56 30 2 1000004 VELKOR CODE", "48 66 1 1000003 STAGE", "200 66 1 1000003 < 1 >", "96 80 1 1000005 MORTON VASKE", "48 100 1 1000006 LIVES", "160 100 1 1000005 < NORMAL >", "48 114 1 1000006 INVINCIBLE", "184 114 1 1000005 < OFF >", "48 128 1 1000006 1 SHOT KILL", "184 128 1 1000005 < OFF >", "48 142 1 1000006 SAME RIDER", "184 142 1 1000005 < OFF >", "48 164 1 1000006 START", "48 178 1 1000006 BACK"}},
    {"velkor_code_options",
     {"56 30 2 1000004 VELKOR CODE", "48 66 1 1000006 STAGE", "200 66 1 1000005 < 2 >", "68 80 1 1000005 SQUINT JORY HALBECK", "48 100 1 1000006 LIVES", "144 100 1 1000005 < INFINITE >", "48 114 1 1000006 INVINCIBLE", "184 114 1 1000005 < OFF >", "48 128 1 1000006 1 SHOT KILL", "184 128 1 1000005 < OFF >", "48 142 1 1000003 SAME RIDER", "168 142 1 1000003 < JEBBO >", "48 164 1 1000006 START", "48 178 1 1000006 BACK"}},
    {"code_rider_choice",
     {"76 188 1 1000006 CHOOSE YOUR RIDER", "68 204 1 1000006 PRESS START TO JOIN"}},
    {"code_stage_start", {}},
    {"code_game", {}},
    {"code_pause_quit",
     {"104 64 2 1000004 PAUSE", "112 100 1 1000006 CONTINUE", "116 114 1 1000006 RESTART", "108 128 1 1000003 QUIT GAME"}},
    {"menu_after_code_game",
     {"120 98 1 1000003 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER", "116 140 1 1000006 OPTIONS", "100 154 1 1000006 VELKOR CODE", "128 168 1 1000006 EXIT", "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
    {"bounty_hunt",
     {"56 48 2 1000004 BOUNTY HUNT", "108 80 1 1000003 FREE PLAY", "108 94 1 1000006 BOSS RUSH", "96 108 1 1000006 BONUS STAGES", "104 122 1 1000006 LONE RIDER", "128 136 1 1000006 BACK", "84 164 1 1000005 THE WHOLE GAME,", "28 178 1 1000005 AS MANY CONTINUES AS YOU LIKE"}},
    {"boss_rush_banner",
     {"72 64 2 F7E700 BOSS RUSH", "100 96 1 1000006 BOSS 1 OF 8", "96 120 1 F7E700 MORTON VASKE"}},
    {"boss_rush_game", {}},
    {"bounty_after_boss_rush",
     {"56 48 2 1000004 BOUNTY HUNT", "108 80 1 1000006 FREE PLAY", "108 94 1 1000003 BOSS RUSH", "96 108 1 1000006 BONUS STAGES", "104 122 1 1000006 LONE RIDER", "128 136 1 1000006 BACK", "16 164 1 1000005 THE WANTED MEN ONE AFTER ANOTHER", "64 178 1 1000005 EACH FROM HIS POSTER"}},
    {"bonus_stages_banner",
     {"48 64 2 F7E700 BONUS STAGES", "120 96 1 1000006 1 OF 2", "92 120 1 F7E700 SHOOT ENEMIES"}},
    {"bonus_stages_banner_2",
     {"48 64 2 F7E700 BONUS STAGES", "120 96 1 1000006 2 OF 2", "92 120 1 F7E700 SHOOT ENEMIES"}},
    {"bounty_after_bonus_stages",
     {"56 48 2 1000004 BOUNTY HUNT", "108 80 1 1000006 FREE PLAY", "108 94 1 1000006 BOSS RUSH", "96 108 1 1000003 BONUS STAGES", "104 122 1 1000006 LONE RIDER", "128 136 1 1000006 BACK", "40 164 1 1000005 BOTH BONUS STAGES IN A ROW", "88 178 1 1000005 1 TO 4 PLAYERS"}},
    {"lone_rider_choice",
     {"76 188 1 1000006 CHOOSE YOUR RIDER", "68 204 1 1000006 PRESS START TO JOIN", "104 202 1 F7E700 LONE RIDER"}},
    {"lone_rider_game", {}},
    {"lone_rider_pause",
     {"104 64 2 1000004 PAUSE", "112 100 1 1000006 CONTINUE", "116 114 1 1000006 RESTART", "108 128 1 1000003 QUIT GAME"}},
    {"bounty_after_lone_rider",
     {"56 48 2 1000004 BOUNTY HUNT", "108 80 1 1000006 FREE PLAY", "108 94 1 1000006 BOSS RUSH", "96 108 1 1000006 BONUS STAGES", "104 122 1 1000003 LONE RIDER", "128 136 1 1000006 BACK", "36 164 1 1000005 ONE PLAYER, THE WHOLE GAME,", "32 178 1 1000005 AGAINST WHAT FOUR WOULD FACE"}},
    {"arcade_game", {}},
    {"arcade_pause_restart",
     {"104 64 2 1000004 PAUSE", "112 100 1 1000006 CONTINUE", "116 114 1 1000003 RESTART", "108 128 1 1000006 QUIT GAME"}},
    {"arcade_restarted", {}},
    {"arcade_pause_quit",
     {"104 64 2 1000004 PAUSE", "112 100 1 1000006 CONTINUE", "116 114 1 1000006 RESTART", "108 128 1 1000003 QUIT GAME"}},
    {"menu_after_arcade",
     {"120 98 1 1000003 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER", "116 140 1 1000006 OPTIONS", "100 154 1 1000006 VELKOR CODE", "128 168 1 1000006 EXIT", "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
    {"exit",
     {"120 98 1 1000006 ARCADE", "100 112 1 1000006 BOUNTY HUNT", "100 126 1 1000006 MULTIPLAYER", "116 140 1 1000006 OPTIONS", "100 154 1 1000006 VELKOR CODE", "128 168 1 1000003 EXIT", "113 215 0 D0D0D0 @tarnwick  V1.0.3"}},
};

// The extended walk's board frames until EXIT: BOSS RUSH's run-up and the
// bonus set-ups run unpaced and write no hash lines, and the PAUSE menu's
// passes run no frame.
constexpr size_t extended_walk_board_frames = 8163;

struct extended_walked : front_end_runs {
    static run_result result;
    static std::string shots;
    static void SetUpTestSuite()
    {
        front_end_runs::SetUpTestSuite();
        shots = folder + "/extended_shots";
        result = walk("extended", extended_walk_script(), folder + "/extended", shots);
        std::system(("mkdir -p " + kept_shots + "/extended && cp -r " + shots + "/. " + kept_shots + "/extended/")
                        .c_str());
    }
    static shot_picture picture(const std::string& name) { return read_shot_png(shots + "/" + name + ".png"); }
    static std::vector<std::string> texts(const std::string& name)
    {
        return lines_of(read_text(shots + "/" + name + ".txt"));
    }
};
run_result extended_walked::result;
std::string extended_walked::shots;

TEST_F(extended_walked, the_walk_reaches_every_screen_with_its_texts_and_exits)
{
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("68000 stopped"), std::string::npos) << result.err;
    EXPECT_EQ(lines_of(read_text(folder + "/extended/hashes.txt")).size(), extended_walk_board_frames)
        << "EXIT ends the run";
    ASSERT_EQ(extended_walk_shots().size(), extended_texts.size());
    for (const walk_shot& shot : extended_walk_shots()) {
        SCOPED_TRACE(shot.name);
        auto expected = extended_texts.find(shot.name);
        ASSERT_NE(expected, extended_texts.end());
        EXPECT_EQ(texts(shot.name), expected->second);
        shot_picture p = picture(shot.name);
        EXPECT_EQ(p.width, 288u);
        EXPECT_EQ(p.height, 224u);
    }
}

// The pixels of the text line's cells that are not black.
int lit_pixels(const shot_picture& picture, const std::string& line) { return pixels_in_line(picture, line, 0, false); }

TEST_F(extended_walked, the_set_up_banners_stand_on_black_and_the_lone_riders_band_under_the_choice)
{
    for (const char* name : {"boss_rush_banner", "bonus_stages_banner", "bonus_stages_banner_2"}) {
        SCOPED_TRACE(name);
        shot_picture p = picture(name);
        ASSERT_EQ(p.width, 288u);
        EXPECT_EQ(brightest_channel(p, 0, 60), 0) << "the unpaced game hidden";
        EXPECT_EQ(brightest_channel(p, 140, 224), 0);
        std::vector<std::string> lines = texts(name);
        ASSERT_EQ(lines.size(), 3u);
        for (const std::string& line : lines)
            EXPECT_GT(lit_pixels(p, line), 0) << line;
    }
    shot_picture choice = picture("lone_rider_choice");
    ASSERT_EQ(choice.width, 288u);
    for (int y : {200, 213})
        for (int x : {0, 287})
            EXPECT_EQ(choice.at(x, y), 0u) << x << " " << y;
    EXPECT_NE(choice.at(0, 199), 0u) << "the band is 14 lines high";
    EXPECT_GT(lit_pixels(choice, "104 202 1 F7E700 LONE RIDER"), 0);
    // The VELKOR CODE game's shots are the game's own: no card over them.
    EXPECT_GT(brightest_channel(picture("code_stage_start"), 0, 224), 0);
}

// ---- BONUS STAGES played through ----

// What the program wrote to a watched board address through a walk, from its
// watch lines ("write VALUE (mask LANES) at ADDRESS (frame F)"): the last
// byte written in each frame, kept where it differs from the one before.
struct written_byte {
    uint64_t frame;
    unsigned value;
};
std::vector<written_byte> written_changes(const std::string& err)
{
    std::vector<written_byte> last_in_frame;
    for (const std::string& line : lines_of(err)) {
        unsigned value = 0, lanes = 0, address = 0;
        unsigned long long frame = 0;
        if (std::sscanf(line.c_str(), "write %x (mask %x) at %x (frame %llu)", &value, &lanes, &address, &frame) != 4)
            continue;
        if (!last_in_frame.empty() && last_in_frame.back().frame == frame)
            last_in_frame.back().value = value & 0xFF;
        else
            last_in_frame.push_back({frame, value & 0xFF});
    }
    std::vector<written_byte> changes;
    for (const written_byte& w : last_in_frame)
        if (changes.empty() || changes.back().value != w.value)
            changes.push_back(w);
    return changes;
}

// The extended walk twice more, each with one board address watched: the
// shadow level of the picture (the port 0x1C0301) and the first player's
// hit count on the score display.
struct bonus_watched : front_end_runs {
    static run_result levels, hits;
    static run_result watched_walk(const std::string& name, uint32_t address)
    {
        char watched[16];
        std::snprintf(watched, sizeof watched, "%06X", unsigned(address));
        setenv("DUSTMOOR_WATCH", watched, 1);
        setenv("DUSTMOOR_WATCH_ALL", "1", 1);
        run_result r = walk(name, extended_walk_script(), folder + "/" + name, folder + "/" + name + "/shots");
        unsetenv("DUSTMOOR_WATCH");
        unsetenv("DUSTMOOR_WATCH_ALL");
        return r;
    }
    static void SetUpTestSuite()
    {
        front_end_runs::SetUpTestSuite();
        levels = watched_walk("bonus_levels", 0x1C0301);
        hits = watched_walk("bonus_hits", bonus_hit_count_cell(0) + 1); // the cell's code byte
    }
};
run_result bonus_watched::levels, bonus_watched::hits;

// The frames from a bonus stage's play to its tally at the least: the
// script's targets, then 96 and 64 frames after its end.
constexpr uint64_t bonus_play_frames =
    bonus_first_target_frames + (bonus_script_targets - 1) * bonus_target_every + 96 + 64;

TEST_F(bonus_watched, both_bonus_stages_are_set_up_played_tallied_and_left_in_order)
{
    ASSERT_EQ(levels.status, 0) << levels.err;
    EXPECT_EQ(levels.err.find("68000 stopped"), std::string::npos) << levels.err;
    std::vector<written_byte> changes = written_changes(levels.err);
    while (!changes.empty() && changes.front().value == 0)
        changes.erase(changes.begin());
    // Each bonus stage: its set-up darkens the picture to level 7 at once,
    // its introduction brightens it a level at a time for the play, the
    // tally darkens it a level at a time, and the next stage's screen is
    // reset to level 0. Nothing else in the walk shades the picture.
    const std::vector<unsigned> one_stage = {0x70, 0x60, 0x50, 0x40, 0x30, 0x20, 0x10, 0x00,
                                             0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x00};
    std::vector<unsigned> values;
    for (const written_byte& w : changes)
        values.push_back(w.value);
    std::vector<unsigned> expected = one_stage;
    expected.insert(expected.end(), one_stage.begin(), one_stage.end());
    ASSERT_EQ(values, expected);
    for (size_t b = 0; b < 2; ++b) {
        SCOPED_TRACE("bonus stage " + std::to_string(b + 1));
        const written_byte* stage = &changes[one_stage.size() * b];
        EXPECT_GE(stage[8].frame - stage[7].frame, bonus_play_frames) << "the script plays to its end";
        EXPECT_LT(stage[8].frame - stage[7].frame, bonus_play_frames + 10);
    }
    // After the second the game is quit to the BOUNTY HUNT menu.
    std::string menu = read_text(folder + "/bonus_levels/shots/bounty_after_bonus_stages.txt");
    EXPECT_NE(menu.find("1000003 BONUS STAGES"), std::string::npos) << menu;
}

TEST_F(bonus_watched, the_shots_at_the_targets_count_on_the_score_display_while_each_plays)
{
    ASSERT_EQ(hits.status, 0) << hits.err;
    ASSERT_EQ(levels.status, 0) << levels.err;
    std::vector<written_byte> levels_seen = written_changes(levels.err);
    // The frames of each bonus stage's play: from the picture at level 0
    // after the introduction to the tally's first darkening.
    std::vector<std::pair<uint64_t, uint64_t>> plays;
    for (size_t k = 1; k + 1 < levels_seen.size(); ++k)
        if (levels_seen[k].value == 0x00 && levels_seen[k - 1].value == 0x10 && levels_seen[k + 1].value == 0x10)
            plays.push_back({levels_seen[k].frame, levels_seen[k + 1].frame});
    ASSERT_EQ(plays.size(), 2u);
    // The count cell shows 0 as the display is set up, then one more at
    // each hit; the digits are the font's tiles 0-9.
    std::vector<std::vector<written_byte>> counts;
    for (const written_byte& w : written_changes(hits.err)) {
        if (w.value == 0)
            counts.push_back({w});
        else if (!counts.empty() && w.value == counts.back().back().value + 1)
            counts.back().push_back(w);
    }
    std::string seen;
    for (const std::vector<written_byte>& run : counts)
        for (const written_byte& w : run)
            seen += (w.value == 0 ? " | " : " ") + std::to_string(w.value) + "@" + std::to_string(w.frame);
    ASSERT_EQ(counts.size(), 2u) << seen;
    // Every target of the first comes out where the stick aims; the
    // second's middle one comes out at a random place.
    EXPECT_EQ(counts[0].size(), size_t(bonus_script_targets + 1)) << "every target hit";
    EXPECT_GE(counts[1].size(), size_t(bonus_script_targets)) << "the aimed ones hit";
    for (size_t b = 0; b < 2; ++b)
        for (size_t k = 1; k < counts[b].size(); ++k) {
            EXPECT_GT(counts[b][k].frame, plays[b].first) << "bonus " << b + 1 << " hit " << k;
            EXPECT_LT(counts[b][k].frame, plays[b].second) << "bonus " << b + 1 << " hit " << k;
        }
}

// The extended walk is the kept end-to-end run front_end_extended: its hash
// files and its shots repeat exactly and the hash files keep their digests.
constexpr uint64_t extended_board_digest = 0xF29D87B4CF9D8BAF;
constexpr uint64_t extended_video_digest = 0x9A7D8D673A7AF421;
constexpr uint64_t extended_sound_digest = 0x66DEC5C42BF9FB6B;

TEST_F(front_end_runs, the_kept_extended_walk_repeats_its_hash_files_and_shots)
{
    write_text(folder + "/extended.script", extended_walk_script());
    auto hashed_walk = [&](const std::string& name) {
        std::string data = folder + "/" + name;
        std::system(("rm -rf " + data + " && mkdir -p " + data + "/shots").c_str());
        setenv("DUSTMOOR_SCREENSHOTS", (data + "/shots").c_str(), 1);
        program_hashes hashes =
            hashed_program_run(extended_program, pack, folder + "/extended.script", data, extended_walk_board_frames);
        unsetenv("DUSTMOOR_SCREENSHOTS");
        return hashes;
    };
    program_hashes first = hashed_walk("kept_a");
    expect_same_hashes(first, hashed_walk("kept_b"), "two runs");
    for (const walk_shot& shot : extended_walk_shots())
        for (const char* kind : {".png", ".txt"}) {
            std::string path = folder + "/kept_a/shots/" + shot.name + kind;
            EXPECT_TRUE(file_exists(path)) << path;
            std::string a = read_text(path);
            EXPECT_TRUE(a == read_text(folder + "/kept_b/shots/" + shot.name + kind)) << shot.name << kind;
        }
    expect_kept_digests(first, extended_board_digest, extended_video_digest, extended_sound_digest);
}

} // namespace
