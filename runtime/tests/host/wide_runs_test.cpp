// The wide picture in play in the real extended edition, headless: WIDE set
// on the VIDEO screen by a host-input script, then a game on the
// object-stage pack. The shots' canvases are as wide as the mode, and their
// extra columns show the map's cells where the map has them and black bars
// past its end. The shots stay in the screenshots folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/wide_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/png_files.h"
#include "tests/support/test_files.h"

namespace {

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string kept_shots = SCREENSHOT_FOLDER;

struct wide_mode_run {
    const char* mode;
    const char* name;
    uint32_t canvas_width;
};
const wide_mode_run mode_runs[] = {
    {"16:9", "16_9", 398},
    {"20:9", "20_9", 498},
    {"16:10", "16_10", 358},
};

struct wide_runs : kept_run_suite {
    static run_result results[3];
    static void SetUpTestSuite()
    {
        write_run_files("wide_runs", "wide_stage.assets", write_wide_stage_pack);
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 3; ++i) {
            const wide_mode_run& r = mode_runs[i];
            std::string data = folder + "/" + r.name, shots = folder + "/shots/" + r.name;
            std::system(("mkdir -p " + data + " " + shots).c_str());
            write_text(data + "/play.script", wide_play_script({r.mode}, true));
            run_settings settings;
            settings.data_folder = data + "/";
            setenv("DUSTMOOR_SCREENSHOTS", shots.c_str(), 1);
            results[i] = run(extended_program, {"--assets", pack, "--script", data + "/play.script", "--fast"},
                             data, settings);
            unsetenv("DUSTMOOR_SCREENSHOTS");
        }
        std::system(("mkdir -p " + kept_shots + " && cp -r " + folder + "/shots/. " + kept_shots + "/").c_str());
    }
    static void TearDownTestSuite() { remove_folder(folder); }
    static shot_picture shot(int run, size_t k)
    {
        return read_shot_png(folder + "/shots/" + mode_runs[run].name + "/wide_0_" + std::to_string(k) + ".png");
    }
};
run_result wide_runs::results[3];

// A shot's columns: the black bars at its edges (columns black from top to
// bottom), and the columns of the tile patterns' frame lines (pen 15 in
// every cell's left column) between them.
struct shot_columns {
    int bar_left = 0, bar_right = 0;
    int first_line = -1, last_line = -1; // frame-line columns
    int missing_lines = 0;               // 8-pixel steps between them without one
    bool black_inside = false;           // a black column between the bars
};

constexpr uint32_t frame_line_colour = 0x7B7B7B; // pen 15 of the pack's grey ramp

shot_columns columns_of(const shot_picture& picture)
{
    shot_columns c;
    const int width = int(picture.width), height = int(picture.height);
    std::vector<int> black(static_cast<size_t>(width)), line(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            black[size_t(x)] += picture.at(x, y) == 0;
            line[size_t(x)] += picture.at(x, y) == frame_line_colour;
        }
    while (c.bar_left < width && black[size_t(c.bar_left)] == height)
        ++c.bar_left;
    while (c.bar_right < width - c.bar_left && black[size_t(width - 1 - c.bar_right)] == height)
        ++c.bar_right;
    for (int x = c.bar_left; x < width - c.bar_right; ++x) {
        c.black_inside = c.black_inside || black[size_t(x)] == height;
        if (line[size_t(x)] >= height / 2) {
            if (c.first_line < 0)
                c.first_line = x;
            c.last_line = x;
        }
    }
    for (int x = c.first_line; c.first_line >= 0 && x <= c.last_line; x += 8)
        c.missing_lines += line[size_t(x)] < height / 2;
    return c;
}

TEST_F(wide_runs, each_mode_plays_on_a_canvas_of_its_width)
{
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(mode_runs[i].mode);
        ASSERT_EQ(results[i].status, 0) << results[i].err;
        EXPECT_EQ(results[i].err.find("68000 stopped"), std::string::npos) << results[i].err;
        for (size_t k = 0; k < wide_shot_count; ++k) {
            shot_picture picture = shot(i, k);
            EXPECT_EQ(picture.width, mode_runs[i].canvas_width);
            EXPECT_EQ(picture.height, 224u);
        }
    }
}

TEST_F(wide_runs, the_extra_columns_continue_the_maps_cells_and_black_bars_cover_the_rest)
{
    for (int i = 0; i < 3; ++i) {
        for (size_t k = 0; k < wide_shot_count; ++k) {
            SCOPED_TRACE(std::string(mode_runs[i].mode) + " shot " + std::to_string(k));
            shot_picture picture = shot(i, k);
            ASSERT_EQ(picture.width, mode_runs[i].canvas_width);
            shot_columns c = columns_of(picture);
            const int width = int(picture.width);
            // The picture between the bars is wider than the board's: its
            // extra columns hold the map's cells, whose frame lines go on
            // every 8 pixels from the first cell to the last.
            EXPECT_GT(width - c.bar_left - c.bar_right, 288);
            EXPECT_FALSE(c.black_inside);
            ASSERT_GE(c.first_line, 0);
            EXPECT_LT(c.first_line - c.bar_left, 8);
            EXPECT_GT(c.last_line, width - c.bar_right - 1 - 8);
            EXPECT_EQ(c.missing_lines, 0);
            // The bars share what the map cannot fill, the odd pixel right.
            EXPECT_TRUE(c.bar_right == c.bar_left || c.bar_right == c.bar_left + 1)
                << c.bar_left << " and " << c.bar_right;
            // Early on only 20:9 reaches past the map's end; later, with the
            // map ending 29 pixels right of the view and layer B 16 pixels
            // into its own, every mode has bars.
            bool bars = k == 1 || std::string(mode_runs[i].mode) == "20:9";
            EXPECT_EQ(c.bar_left > 0, bars) << c.bar_left;
            if (k == 1) {
                EXPECT_EQ(width - c.bar_left - c.bar_right, 16 + 288 + 29);
            }
        }
    }
}

// The kept end-to-end run wide_extended: a game at 16:9, QUIT GAME, 20:9 on
// the VIDEO screen and a second game, without shots. Its hash files repeat
// exactly and keep their digests; a change to the wide picture's fill or to
// the front end changes them: record them again, on purpose, from the
// failure's message.
constexpr size_t wide_kept_board_frames = 1651;
constexpr uint64_t wide_board_digest = 0xC5C2AA82B48242D0;
constexpr uint64_t wide_video_digest = 0xFBA05F479EB05D31;
constexpr uint64_t wide_sound_digest = 0xB67D630EB4206759;

TEST_F(wide_runs, the_kept_run_repeats_its_hash_files_and_keeps_their_digests)
{
    write_text(folder + "/wide.script", wide_play_script({"16:9", "20:9"}, false));
    auto hashed_run = [&] {
        std::string data = folder + "/kept";
        std::system(("rm -rf " + data + " && mkdir -p " + data).c_str());
        return hashed_program_run(extended_program, pack, folder + "/wide.script", data, wide_kept_board_frames);
    };
    program_hashes first = hashed_run();
    expect_same_hashes(first, hashed_run(), "two runs");
    expect_kept_digests(first, wide_board_digest, wide_video_digest, wide_sound_digest);
}

} // namespace
