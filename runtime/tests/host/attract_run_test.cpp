// Attract mode from power-on on a pack of synthetic data for every attract
// screen: first the program in this process, frame by frame, with coins put
// in at chosen moments; then the real programs, headless, on a script of
// coins, whose hash files must repeat exactly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "tests/support/test_files.h"
#include "tests/support/child_process.h"
#if !DUSTMOOR_ARCADE
#include "extended/host/settings.h"
#endif

namespace {

enum attract_step : uint8_t {
    step_start,
    step_credit_screen,
    step_after_credits,
    step_story,
    step_title,
    step_demo,
    step_after_demo,
    step_high_scores,
    step_logo,
    step_last,
};

// What each frame leaves behind, taken at its end.
struct frame_state {
    uint8_t mode;
    uint8_t step;
    uint8_t phase;
    uint8_t credits[4];
    uint8_t in_game;
    uint8_t joined;
    uint8_t stage;
    uint8_t scene;
    uint8_t riders_in_play;     // bit n: block n's main +0x02 is not 0
    uint8_t rider_routine[4];   // main +0x31
    uint8_t rider_parts_shown[4]; // bit k: record k of the block has the sprite-enable bit
};

// A coin put in once the sequence has been in `step` for `after` frames.
struct coin_moment {
    uint8_t step;
    int after;
    uint8_t slot; // 0-3
};

constexpr int max_frames = 48000;
constexpr int max_coins = 8;
constexpr int press_frames = 4;

// The run's record, in memory the child that runs the program shares with
// the test: a stop of the program ends only the child.
struct run_record {
    int frames;
    bool halted;
    int coin_frames[max_coins]; // the frame at whose end the coin went in; 0 for none
    uint32_t cells[register_cell_count]; // every bit the register cells held after a frame's handler or at the end
    frame_state states[max_frames + 1]; // by frame number
};

run_record* record = nullptr;

struct coin_script_record {
    const coin_moment* moments;
    int count;
    int next;
    uint8_t step;
    int frames_in_step;
    int release_frame;
};
coin_script_record coin_script;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    frame_state& s = record->states[frame];
    s.mode = current_game_mode();
    s.step = read_work_byte(game_mode_step);
    s.phase = read_work_byte(game_phase);
    for (uint32_t k = 0; k < 4; ++k)
        s.credits[k] = read_work_byte(player_credits + 2 * k);
    s.in_game = read_work_byte(game_in_progress);
    s.joined = read_work_byte(joined_players);
    s.stage = read_work_byte(stage_number);
    s.scene = read_work_byte(sequence_flag_106157);
    s.riders_in_play = 0;
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t main = 0x181C80 + 0x300 * n;
        if (read_sprite_byte(main + 0x02) != 0)
            s.riders_in_play = uint8_t(s.riders_in_play | (1u << n));
        s.rider_routine[n] = read_sprite_byte(main + 0x31);
        s.rider_parts_shown[n] = 0;
        for (uint32_t k = 0; k < 6; ++k)
            if (read_sprite_byte(main + 0x80 * k) & 0x80)
                s.rider_parts_shown[n] = uint8_t(s.rider_parts_shown[n] | (1u << k));
    }
    record->frames = frame;

    coin_script_record& c = coin_script;
    if (s.step != c.step) {
        c.step = s.step;
        c.frames_in_step = 0;
    }
    ++c.frames_in_step;
    if (frame == c.release_frame)
        board.input_ports[0] = 0xFF;
    if (c.next < c.count && c.release_frame < frame && s.mode == 1 && s.step == c.moments[c.next].step &&
        c.frames_in_step > c.moments[c.next].after) {
        board.input_ports[0] = uint8_t(~(1u << c.moments[c.next].slot));
        c.release_frame = frame + press_frames;
        record->coin_frames[c.next] = frame;
        ++c.next;
    }
}

// Keeps every bit that the register cells hold now.
void note_cells()
{
    for (int k = 0; k < register_cell_count; ++k)
        record->cells[k] |= register_file.cell[k];
}

// The vertical-blank handler, watched: the cells it leaves before the
// interrupt's exit puts back the main loop's.
native_routine frame_handler = nullptr;
void watched_frame_handler()
{
    frame_handler();
    note_cells();
}

void install_watches()
{
    install_halt_watch();
    for (vector_target& target : interrupt_vector_targets)
        if (target.address == 0x001EF2 && target.routine != watched_frame_handler) {
            frame_handler = target.routine;
            target.routine = watched_frame_handler;
        }
}

// Runs the program from its reset on the attract pack's data in a child,
// with the coins, for `frames` frames.
child_result run_attract(int frames, const std::vector<coin_moment>& coins)
{
    record->frames = 0;
    record->halted = false;
    for (int& f : record->coin_frames)
        f = 0;
    for (uint32_t& c : record->cells)
        c = 0;
    return run_in_child([&] {
        int count = coins.size() < size_t(max_coins) ? int(coins.size()) : max_coins;
        coin_script = {coins.data(), count, 0, 0xFF, 0, 0};
        record->halted = run_watched_boot(attract_program(), frames, on_frame, nullptr, install_watches);
        note_cells();
    });
}

// The steps in the order the run went through them, each once per visit.
std::vector<int> visits(int first, int last)
{
    std::vector<int> steps;
    for (int f = first; f <= last; ++f)
        if (steps.empty() || steps.back() != record->states[f].step)
            steps.push_back(record->states[f].step);
    return steps;
}

// The first frame from `from` on whose state has the step; 0 if none.
int first_frame_of_step(uint8_t step, int from)
{
    for (int f = from; f <= record->frames; ++f)
        if (record->states[f].step == step)
            return f;
    return 0;
}

struct attract_run : shared_record_suite<run_record, &record> {
#if !DUSTMOOR_ARCADE
    // The extended edition's front end puts its settings into the attract:
    // with coins counting its free-play byte is the fixture's own (none).
    void SetUp() override { settings.coins = 1; }
    void TearDown() override { settings = default_settings; }
#endif

    void expect_clean_run(const child_result& result, int frames)
    {
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, frames));
        // Power-on takes three game frames after the first frame end; from
        // then on no game and no test mode.
        EXPECT_EQ(record->states[4].mode, 1);
        for (int f = 4; f <= frames; ++f) {
            ASSERT_EQ(record->states[f].mode, 1) << "frame " << f;
            ASSERT_EQ(record->states[f].in_game, 0) << "frame " << f;
        }
        // The cells that no routine writes stayed zero all along.
        for (int k : always_zero_cells)
            EXPECT_EQ(record->cells[k], 0u) << "cell " << k;
    }
};

TEST_F(attract_run, without_coins_the_ten_steps_run_in_order_and_the_demos_take_turns)
{
    const int frames = 22000;
    expect_clean_run(run_attract(frames, {}), frames);

    // Without credits the credit screen is left at once.
    const std::vector<int> one_round = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5};
    EXPECT_EQ(visits(4, frames), one_round);
    EXPECT_LE(first_frame_of_step(step_story, 4), 10);

    // The story shows its fifteen scenes in order; the title follows the last.
    int story = first_frame_of_step(step_story, 4);
    int title = first_frame_of_step(step_title, story);
    std::vector<int> scenes;
    for (int f = story; f < title; ++f)
        if (scenes.empty() || scenes.back() != record->states[f].scene)
            scenes.push_back(record->states[f].scene);
    const std::vector<int> fifteen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(scenes, fifteen);

    // The demo plays its stage until its timer ends it; the next demo plays
    // the other record's stage and players.
    int first_demo = first_frame_of_step(step_demo, 4);
    int after_first_demo = first_frame_of_step(step_after_demo, first_demo);
    int second_demo = first_frame_of_step(step_demo, after_first_demo);
    ASSERT_NE(second_demo, 0);
    EXPECT_GT(after_first_demo - first_demo, 14400);
    const frame_state& first_play = record->states[first_demo + 1000];
    const frame_state& second_play = record->states[frames];
    EXPECT_EQ(first_play.phase, 4);
    EXPECT_EQ(first_play.stage, 2);
    EXPECT_EQ(first_play.joined, 0x05);
    EXPECT_EQ(second_play.phase, 4);
    EXPECT_EQ(second_play.stage, 6);
    EXPECT_EQ(second_play.joined, 0x0A);

    // The demo's joined players are set up: they walk in (routine 2 for one
    // frame), come under control (routine 3) and show their composed bodies.
    for (uint32_t n : {0u, 2u}) {
        SCOPED_TRACE("player " + std::to_string(n));
        int walked_in = 0, controlled = 0;
        for (int f = first_demo; f < after_first_demo; ++f) {
            if (!(record->states[f].riders_in_play & (1u << n)))
                continue;
            if (record->states[f].rider_routine[n] == 2 && walked_in == 0)
                walked_in = f;
            if (record->states[f].rider_routine[n] == 3 && controlled == 0)
                controlled = f;
        }
        ASSERT_NE(walked_in, 0);
        EXPECT_EQ(controlled, walked_in + 1);
        EXPECT_TRUE(first_play.riders_in_play & (1u << n));
        EXPECT_EQ(first_play.rider_parts_shown[n], 0x0F) << "two body parts and two upper parts";
    }
    EXPECT_FALSE(first_play.riders_in_play & 0x0A);

    // The high-score table and the logo run through their phases.
    std::set<int> table_phases, logo_phases;
    bool logo_shown = false;
    for (int f = after_first_demo; f < second_demo; ++f) {
        if (record->states[f].step == step_high_scores)
            table_phases.insert(record->states[f].phase);
        if (record->states[f].step == step_logo) {
            logo_phases.insert(record->states[f].phase);
            logo_shown = logo_shown || record->states[f].scene != 0;
        }
    }
    EXPECT_EQ(table_phases, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(logo_phases, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(logo_shown);
}

TEST_F(attract_run, a_coin_brings_back_the_credit_screen_from_the_story_the_title_the_demo_the_table_and_the_logo)
{
    const std::vector<coin_moment> coins = {
        {step_story, 100, 0},        {step_credit_screen, 300, 1}, {step_title, 100, 2},
        {step_demo, 1000, 3},        {step_high_scores, 200, 0},   {step_logo, 50, 1},
    };
    const int frames = 47500;
    expect_clean_run(run_attract(frames, coins), frames);

    uint8_t expected_credits[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < coins.size(); ++k) {
        SCOPED_TRACE("coin " + std::to_string(k));
        int pressed = record->coin_frames[k];
        ASSERT_NE(pressed, 0);
        ASSERT_LE(pressed + 3, frames);
        ++expected_credits[coins[k].slot];
        // The coin counts in the next game frame and the step goes back to
        // the credit screen at once.
        const frame_state& after = record->states[pressed + 1];
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(after.credits[n], expected_credits[n]) << "player " << n;
        EXPECT_EQ(record->states[pressed].step, coins[k].step);
        EXPECT_EQ(after.step, step_credit_screen);
        // The credit screen with credits stays 14 periods of 64 frames.
        if (k + 1 < coins.size() && coins[k + 1].step == step_credit_screen)
            continue;
        int left = first_frame_of_step(step_after_credits, pressed);
        ASSERT_NE(left, 0);
        EXPECT_GE(left - pressed, 13 * 64);
        EXPECT_LE(left - pressed, 15 * 64 + 8);
    }
    // A coin on the credit screen draws it again: its countdown starts over
    // (without, the screen would end 14 periods after the first coin).
    int redrawn = record->coin_frames[1];
    EXPECT_GE(first_frame_of_step(step_after_credits, redrawn) - redrawn, 13 * 64);

    // The credits of later coins stay; nobody joins without a button.
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(record->states[frames].credits[n], expected_credits[n]) << "player " << n;
}

// ---- The real programs ----

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

struct attract_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("attract_runs", "dustmoor.assets", write_attract_pack, {{"coins.script", attract_coin_script}});
    }

    // A --fast run of a script; the board and picture hash files' texts.
    run_result hashed_run(const std::string& program, const char* script, std::string* board_hashes,
                              std::string* video_hashes)
    {
        run_settings settings;
        settings.data_folder = folder + "/";
        run_result result = run(program,
                                {"--assets", pack, "--script", folder + "/" + script, "--fast", "--hashes",
                                 folder + "/h", "--video-hashes", folder + "/v"},
                                folder, settings);
        *board_hashes = read_text(folder + "/h");
        *video_hashes = read_text(folder + "/v");
        std::remove((folder + "/h").c_str());
        std::remove((folder + "/v").c_str());
        return result;
    }

    void expect_clean_run(const run_result& result, const std::string& board_hashes,
                          const std::string& video_hashes, size_t frames)
    {
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("68000 stopped"), std::string::npos) << result.err;
        for (const std::string* text : {&board_hashes, &video_hashes}) {
            std::vector<std::string> lines = lines_of(*text);
            ASSERT_EQ(lines.size(), frames);
            for (size_t k = 0; k < lines.size(); ++k) {
                std::string frame = std::to_string(k + 1) + " ";
                ASSERT_EQ(lines[k].compare(0, frame.size(), frame), 0) << lines[k];
                ASSERT_EQ(lines[k].size(), frame.size() + 16) << lines[k];
            }
        }
    }
};


TEST_F(attract_program_runs, the_arcade_edition_holds_attract_mode_under_coins_and_repeats_its_hashes_exactly)
{
    std::string board_first, video_first, board_second, video_second;
    run_result first = hashed_run(arcade_program, "coins.script", &board_first, &video_first);
    expect_clean_run(first, board_first, video_first, attract_coin_script_frames);
    // The screens keep changing the picture.
    std::set<std::string> pictures;
    for (const std::string& line : lines_of(video_first))
        pictures.insert(line.substr(line.find(' ')));
    EXPECT_GT(pictures.size(), 100u);

    run_result second = hashed_run(arcade_program, "coins.script", &board_second, &video_second);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(board_first == board_second) << "the board hashes differ between two runs";
    EXPECT_TRUE(video_first == video_second) << "the picture hashes differ between two runs";
}

// The extended edition's front end holds the ports (the script's coins do
// not reach the board) and puts its settings into the attract: its run is
// its own, and repeats exactly.
TEST_F(attract_program_runs, the_extended_edition_repeats_its_own_hashes_of_attract_mode_with_coins)
{
    std::string board_first, video_first, board_second, video_second, arcade_board, arcade_video;
    run_result first = hashed_run(extended_program, "coins.script", &board_first, &video_first);
    expect_clean_run(first, board_first, video_first, attract_coin_script_frames);
    run_result second = hashed_run(extended_program, "coins.script", &board_second, &video_second);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(board_first == board_second) << "the board hashes differ between two runs";
    EXPECT_TRUE(video_first == video_second) << "the picture hashes differ between two runs";
    run_result arcade = hashed_run(arcade_program, "coins.script", &arcade_board, &arcade_video);
    ASSERT_EQ(arcade.status, 0) << arcade.err;
    EXPECT_FALSE(arcade_board == board_first) << "the front end changed nothing on the board";
}

} // namespace
