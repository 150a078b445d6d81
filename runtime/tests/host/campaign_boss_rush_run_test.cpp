// BOSS RUSH in the real extended edition on the campaign pack: the program's
// own run (its host, menus and script) in a child process, read at each host
// pass through its input routing, and the program itself, whose hash files
// are kept as digests. The menus start the rush; each of the
// eight bosses gets its run-up, which ends when the boss's hit points are
// set and gives the riders back their records from before it, then the boss
// is fought and defeated; the bonus stages are passed over, and after the
// last boss the ending ends the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "extended/extended_modes.h"
#include "extended/front_end.h"
#include "runtime/src/host/host_main.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/campaign_boss_rush.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

// What one host pass starts from, for the two riders' slots.
struct rush_frame {
    int32_t state, bounty_mode;
    uint8_t phase, phase_step, stage;
    uint8_t rush_active, saved_slots, in_play;
    int32_t rush_boss, rush_frames;
    uint8_t lives[2], byte_10[2];
    uint32_t score[2];
    saved_player_record saved[2];
};

constexpr int rush_max_frames = int(boss_rush_script_frames);

struct rush_record {
    int frames;
    bool game_over; // the front end left the game after it had started
    rush_frame states[rush_max_frames + 1];
};
rush_record* rush = nullptr;
bool game_started = false;

rush_frame read_rush_frame()
{
    rush_frame r{};
    r.state = front_end.state;
    r.bounty_mode = front_end.bounty_mode;
    r.phase = read_work_byte(game_phase);
    r.phase_step = read_work_byte(game_phase_step);
    r.stage = read_work_byte(stage_number);
    r.rush_active = mode_counters.rush_active;
    r.saved_slots = mode_counters.saved_slots;
    r.in_play = slots_in_play();
    r.rush_boss = mode_counters.rush_boss;
    r.rush_frames = mode_counters.rush_frames;
    for (uint32_t slot = 0; slot < 2; ++slot) {
        r.lives[slot] = read_work_byte(player_stats_of(slot));
        r.byte_10[slot] = read_work_byte(player_stats_of(slot) + 10);
        r.score[slot] = read_work_long(player_stats_of(slot) + 6);
        r.saved[slot] = mode_counters.saved_records[slot];
    }
    return r;
}

} // namespace

// Each host pass, before the pass's inputs are routed: the frame is
// recorded; once the game has ended, the program is asked to exit.
extern "C" void __real__Z19route_player_inputsPKhh(const uint8_t inputs[4], uint8_t start_mask);
extern "C" void __wrap__Z19route_player_inputsPKhh(const uint8_t inputs[4], uint8_t start_mask)
{
    if (rush && rush->frames < rush_max_frames && !rush->game_over) {
        rush_frame& r = rush->states[++rush->frames];
        r = read_rush_frame();
        game_started = game_started || r.state == state_game;
        if (game_started && r.state != state_game) {
            rush->game_over = true;
            front_end.exit_chosen = 1;
        }
    }
    __real__Z19route_player_inputsPKhh(inputs, start_mask);
}

namespace {

struct boss_rush_run : shared_record_suite<rush_record, &rush> {
    static inline std::string folder;
    static inline child_result result;
    static void SetUpTestSuite()
    {
        shared_record_suite::SetUpTestSuite();
        folder = make_test_folder("boss_rush_run");
        const std::string pack = folder + "/dustmoor.assets", script = folder + "/boss_rush.script";
        const char* message = write_campaign_pack(pack.c_str());
        ASSERT_EQ(message, nullptr) << message;
        write_text(script, boss_rush_script());
        result = run_in_child([&] {
            setenv("BRIMVAULT_DATA", (folder + "/").c_str(), 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<std::string> args = {"dustmoor", "--assets", pack, "--script", script, "--fast"};
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            const int status = run_host(int(args.size()), argv.data());
            if (status != 0)
                std::_Exit(status);
        });
    }
    static void TearDownTestSuite()
    {
        remove_folder(folder);
        shared_record_suite::TearDownTestSuite();
    }
    static const rush_frame& at(int f) { return rush->states[f]; }
    static std::string reached(int f)
    {
        const rush_frame& r = at(f);
        return "host pass " + std::to_string(f) + ": front-end state " + std::to_string(r.state) + ", stage " +
               std::to_string(r.stage) + ", phase " + std::to_string(r.phase) + "." + std::to_string(r.phase_step) +
               ", rush boss " + std::to_string(r.rush_boss) + (r.rush_active ? " (run-up, " : " (fight, ") +
               std::to_string(r.rush_frames) + " run-up frames)";
    }
    // Whether the program ran the rush, without a stop, until the game ended.
    static testing::AssertionResult ran_to_the_games_end()
    {
        if (result.exit_status != 0 || result.error_text.find("68000 stopped") != std::string::npos)
            return testing::AssertionFailure() << "exit status " << result.exit_status << ": " << result.error_text;
        if (!rush->game_over)
            return testing::AssertionFailure() << "the game has not ended; " << reached(rush->frames);
        return testing::AssertionSuccess();
    }
    // The first frame from `from` on for which `test` holds, or 0.
    template <typename test_type> static int first_frame(int from, test_type test)
    {
        for (int f = from; f <= rush->frames; ++f)
            if (test(at(f)))
                return f;
        return 0;
    }
};

// The rush starts from the menus with both riders on 5 lives, its stages'
// titles come in order, 0 to 7, without the bonus stages between them or a
// second round after them, and the game ends without a stop.
TEST_F(boss_rush_run, the_menus_start_the_rush_whose_stages_come_in_order_to_the_games_end)
{
    EXPECT_TRUE(ran_to_the_games_end());
    const int start = first_frame(1, [](const rush_frame& r) { return r.state == state_game; });
    ASSERT_NE(start, 0) << "no game; " << reached(rush->frames);
    EXPECT_EQ(at(start).bounty_mode, 2);
    const int title = first_frame(start, [](const rush_frame& r) { return r.phase == 2; });
    ASSERT_NE(title, 0);
    EXPECT_EQ(at(title).lives[0], 5);
    EXPECT_EQ(at(title).lives[1], 5);
    std::vector<int> titles;
    for (int f = start; f <= rush->frames; ++f)
        if (at(f).state == state_game && at(f).phase == 2 && (f == start || at(f - 1).phase != 2))
            titles.push_back(at(f).stage);
    EXPECT_EQ(titles, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Each boss in turn: its run-up starts at its stage, ends when its hit
// points are set (well before the run-up's limit) with the riders' lives and
// scores put back to what they were when it began, though the run-up's kills
// had scored; then the boss is fought, scores, and falls, which ends the
// stage. After the last boss the ending plays and the game ends.
TEST_F(boss_rush_run, each_boss_is_run_up_to_restored_and_defeated_in_turn)
{
    EXPECT_TRUE(ran_to_the_games_end());
    int f = 1;
    bool run_up_scored = false;
    for (int boss = 0; boss < 8; ++boss) {
        SCOPED_TRACE("boss " + std::to_string(boss + 1) + " of 8");
        const int run_up = first_frame(f, [boss](const rush_frame& r) {
            return r.state == state_game && r.rush_active && r.rush_boss == boss && r.phase == 4 &&
                   r.in_play != 0 && r.saved_slots == r.in_play;
        });
        ASSERT_NE(run_up, 0) << "no run-up with its riders' records saved; " << reached(rush->frames);
        EXPECT_EQ(at(run_up).stage, boss);
        const int restored = first_frame(run_up, [](const rush_frame& r) { return !r.rush_active; });
        ASSERT_NE(restored, 0) << "the run-up did not end; " << reached(rush->frames);
        const rush_frame &before = at(restored - 1), &after = at(restored);
        EXPECT_EQ(after.phase, 4) << reached(restored);
        EXPECT_LT(before.rush_frames, rush_give_up_frames / 10) << reached(restored);
        for (int slot = 0; slot < 2; ++slot) {
            if (!(before.saved_slots & (1 << slot)))
                continue;
            // The start's lives are handed out over the first frames of play,
            // the byte +10 counting them; the restore puts both back, so the
            // game hands them out again.
            EXPECT_EQ(after.lives[slot] - after.byte_10[slot], before.saved[slot].lives - before.saved[slot].byte_10)
                << "slot " << slot;
            EXPECT_EQ(after.score[slot], before.saved[slot].long_6) << "slot " << slot;
            run_up_scored = run_up_scored || before.score[slot] != before.saved[slot].long_6;
        }
        const int stage_end = first_frame(restored, [boss](const rush_frame& r) {
            return r.state != state_game || r.stage != boss || (r.phase != 4 && r.phase != 3);
        });
        ASSERT_NE(stage_end, 0) << "the boss did not fall; " << reached(rush->frames);
        EXPECT_EQ(at(stage_end).state, state_game) << reached(stage_end);
        EXPECT_GT(at(stage_end - 1).score[0] + at(stage_end - 1).score[1], after.score[0] + after.score[1])
            << "the fight scored nothing; " << reached(stage_end);
        f = stage_end;
    }
    EXPECT_TRUE(run_up_scored) << "no run-up's kill scored, so no restore showed";
    const int ending = first_frame(f, [](const rush_frame& r) { return r.phase == 8; });
    ASSERT_NE(ending, 0) << "no ending; " << reached(rush->frames);
    EXPECT_EQ(first_frame(ending, [](const rush_frame& r) { return r.state == state_game && r.phase == 2; }), 0)
        << "a stage after the ending";
}

// ---- The real program ----

// The digests of the rush's hash files. A change to the run's behaviour
// changes them: record them again, on purpose, from the failure's message.
constexpr uint64_t rush_board_digest = 0x463A4E1080C118E5;
constexpr uint64_t rush_video_digest = 0x668CF97AD170C010;
constexpr uint64_t rush_sound_digest = 0xEC5D1487735FB7D0;

struct boss_rush_program_run : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("boss_rush_program_run", "dustmoor.assets", write_campaign_pack,
                        {{"boss_rush.script", boss_rush_script()}});
    }
};

TEST_F(boss_rush_program_run, the_extended_edition_keeps_the_digests_of_the_rush)
{
    expect_kept_digests(hashed_run(DUSTMOOR_PROGRAM, "boss_rush.script", boss_rush_hashed_frames), rush_board_digest,
                        rush_video_digest, rush_sound_digest);
}

} // namespace
