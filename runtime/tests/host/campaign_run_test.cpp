// A two-player game on the campaign pack, played in this process under a
// frame probe as the host feeds the campaign script: every stage in the
// game's order, its boss's fall, its tally and the end its number gives it
// (a blank-out, stage 2's step sequence, stage 3's and stage 6's rider
// sequences, the bonus stages after stages 1 and 4), the ending, the second
// round it starts, the second ending, the game over and the initials
// entry; and a pass through the service mode's pages. Then the real
// programs' runs of the same, whose hash files are kept as digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <string>

#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_last_boss.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(campaign_script_frames);

struct frame_state : flow_bytes {
    uint8_t round, bonus, lost, cont;
    uint16_t odometer;
    uint8_t rider_routine[4], rider_state[4], rider_kind_state[4];
    uint8_t walk_done, scene_event;
    uint8_t hits[4];
    uint32_t score[4];
    uint32_t best_score; // the high-score table's first entry
    int16_t rider_x[4];
    uint8_t target_state[8]; // the bonus stages' targets
    uint8_t group[4];        // the ending's rider groups: their first records' byte +0x00
    uint8_t zoom_scale;      // the last rider's scale
    uint8_t extra_coins, staged_extra_coins; // the live settings' and the settings pages' staging image's
};
using run_record = probed_run_record<frame_state, max_frames>;
// The two-player game's run, the four-player game's and the service
// mode's.
constexpr uint32_t player_counts[2] = {2, 4};
struct both_runs {
    run_record runs[3];
};
both_runs* shared_runs = nullptr;
run_record* record = nullptr; // the run being recorded or read
input_script* script = nullptr;

uint32_t total_score(const frame_state& s) { return s.score[0] + s.score[1] + s.score[2] + s.score[3]; }
uint32_t best_of_scores(const frame_state& s) { return std::max({s.score[0], s.score[1], s.score[2], s.score[3]}); }

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.round = read_work_byte(round_flag_10430b);
    s.bonus = read_work_byte(bonus_stages_played);
    s.lost = read_work_byte(lost_life_players);
    s.cont = read_work_byte(continue_players);
    s.walk_done = read_work_byte(riders_walk_done);
    s.scene_event = read_work_byte(scene_event_105830);
    for (uint32_t n = 0; n < 4; ++n) {
        s.hits[n] = read_work_byte(bonus_hits + n);
        s.score[n] = read_work_long(player_score(n));
    }
    s.best_score = read_work_long(high_score_table + 4);
    s.odometer = read_work_word(map_scroll_x);
    for (uint32_t n = 0; n < 4; ++n) {
        s.rider_routine[n] = read_sprite_byte(player_head(n) + 0x31);
        s.rider_state[n] = read_sprite_byte(player_head(n) + 0x35);
        s.rider_kind_state[n] = read_sprite_byte(player_head(n) + 0x80 + 0x4D);
        s.rider_x[n] = int16_t(read_sprite_word(player_head(n) + 0x50));
    }
    for (uint32_t k = 0; k < 8; ++k)
        s.target_state[k] = read_sprite_byte(0x180000 + 0x100 * k + 0x31);
    for (uint32_t g = 0; g < 4; ++g)
        s.group[g] = read_sprite_byte(0x180000 + 0x180 * g);
    s.zoom_scale = read_sprite_byte(0x180000 + 0x0F);
    s.extra_coins = read_work_byte(price_extra_setting);
    s.staged_extra_coins = read_work_byte(staging_image + (price_extra_setting - settings_copy));
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%6d m%d.%d p%d.%d.%d q%d st%d j%x r%d b%d l%x c%x od%d", f, s.mode, s.mode_step, s.phase, s.phase_step,
                s.substep, s.sequence_step, s.stage, s.joined, s.round, s.bonus, s.lost, s.cont, s.odometer);
    for (uint32_t n = 0; n < 4; ++n)
        std::printf(" R%d.%d.%d@%d", s.rider_routine[n], s.rider_state[n], s.rider_kind_state[n], s.rider_x[n]);
    std::printf(" w%d e%d", s.walk_done, s.scene_event);
    std::printf("\n");
}

// The runs are long (under the sanitizers most of all): a test process
// plays only the runs its tests read, each once.
struct campaign_run : shared_record_suite<both_runs, &shared_runs> {
    static std::string folder;
    static child_result results[3];
    static bool played[3];
    static void SetUpTestSuite()
    {
        folder = make_test_folder("campaign_run");
        shared_record_suite::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        shared_record_suite::TearDownTestSuite();
        remove_folder(folder);
    }
    void SetUp() override { ASSERT_NE(shared_runs, nullptr); }
    // Run k (the two-player game, the four-player game, the service pass),
    // played at its first use; whether it went through all its frames.
    static testing::AssertionResult play(uint32_t k)
    {
        record = &shared_runs->runs[k];
        const int frames = k == 2 ? int(campaign_service_frames) : max_frames;
        if (!played[k]) {
            played[k] = true;
            const std::string texts[3] = {campaign_script(), campaign_four_player_script(), campaign_service_script()};
            const char* traces[3] = {"DUSTMOOR_CAMPAIGN_TRACE", "DUSTMOOR_CAMPAIGN_FOUR_TRACE",
                                     "DUSTMOOR_CAMPAIGN_SERVICE_TRACE"};
            record->frames = 0;
            record->halted = false;
            results[k] = run_in_child([&] {
                char message[256];
                write_text(folder + "/campaign.script", texts[k]);
                script = read_script((folder + "/campaign.script").c_str(), message, sizeof message);
                record->halted = run_watched_boot(campaign_program(), frames, on_frame, script ? nullptr : message);
            });
            print_traced_frames(traces[k], record->frames, print_frame);
        }
        return ran_every_frame(results[k], record->halted, record->frames, frames);
    }
    // Runs `check` on the two-player game and, with `four`, on the
    // four-player game too, with the game's joined players' bits.
    template <typename Check> static void for_each_game(bool four, Check check)
    {
        for (uint32_t k = 0; k < (four ? 2u : 1u); ++k) {
            SCOPED_TRACE(std::to_string(player_counts[k]) + " players");
            const testing::AssertionResult went_through = play(k);
            if (!went_through) {
                ADD_FAILURE() << went_through.message();
                continue;
            }
            check(uint8_t((1u << player_counts[k]) - 1));
        }
    }
};
std::string campaign_run::folder;
child_result campaign_run::results[3];
bool campaign_run::played[3];

// The frames at which `test` turns true, from `from` on.
template <typename Test> std::vector<int> starts(int from, Test test)
{
    std::vector<int> found;
    for (int f = std::max(from, 1); f <= record->frames; ++f)
        if (test(record->states[f]) && !test(record->states[f - 1]))
            found.push_back(f);
    return found;
}

// The frames at which each stage's title begins (phase 2 step 0 with a new
// stage number), its play begins (phase 4 step 0 after the set-up) and its
// boss falls (phase 4, step 0 to 1).
struct stage_marks {
    std::vector<int> title, play, cleared, end;
};
stage_marks marks()
{
    stage_marks m;
    m.title = starts(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 2; });
    m.play = starts(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 4 && s.phase_step == 0; });
    m.cleared = starts(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 4 && s.phase_step == 1; });
    m.end = starts(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 5; });
    return m;
}

constexpr size_t rounds = 2, stages = 8;

TEST_F(campaign_run, the_stages_follow_one_another_in_order_from_0_to_7_in_both_rounds)
{
    for_each_game(true, [](uint8_t players) {
        const frame_state* states = record->states;
        const stage_marks m = marks();
        ASSERT_EQ(m.title.size(), rounds * stages) << "stage titles seen";
        for (size_t k = 0; k < m.title.size(); ++k) {
            SCOPED_TRACE("round " + std::to_string(k / stages) + ", stage " + std::to_string(k % stages));
            ASSERT_GT(m.play.size(), k);
            ASSERT_GT(m.cleared.size(), k);
            ASSERT_GT(m.end.size(), k);
            // Title, play, the boss's fall and the stage end, in that order, in
            // the same stage and round, with every rider still joined.
            EXPECT_LT(m.title[k], m.play[k]);
            EXPECT_LT(m.play[k], m.cleared[k]);
            EXPECT_LT(m.cleared[k], m.end[k]);
            for (int f : {m.title[k], m.play[k], m.cleared[k], m.end[k]}) {
                EXPECT_EQ(states[f].stage, k % stages) << "frame " << f;
                EXPECT_EQ(states[f].round, k < stages ? 0 : 8) << "frame " << f;
                EXPECT_EQ(states[f].joined, f == m.title[0] ? 0x01 : players) << "frame " << f;
            }
            if (k + 1 < m.title.size()) {
                EXPECT_LT(m.end[k], m.title[k + 1]);
            }
        }
    });
}

// Stage 3's riders enter placed for its scene, not walking in: from their
// entry to the boss's fall each rider stays in play inside the picture's
// playing band (x 99 on), and no player drops out, in both rounds and both
// games.
TEST_F(campaign_run, stage_3s_riders_enter_inside_the_picture_and_none_is_lost_off_its_left_edge)
{
    for_each_game(true, [](uint8_t players) {
        const frame_state* states = record->states;
        const stage_marks m = marks();
        ASSERT_EQ(m.cleared.size(), rounds * stages);
        for (size_t k = 3; k < m.cleared.size(); k += stages) {
            SCOPED_TRACE("round " + std::to_string(k / stages));
            int placed = 0;
            for (int f = m.play[k]; f < m.cleared[k]; ++f) {
                const frame_state& s = states[f];
                ASSERT_EQ(s.joined, players) << "frame " << f;
                for (uint32_t n = 0; n < 4; ++n) {
                    if (!(players & (1u << n)) || s.rider_routine[n] == 0)
                        continue;
                    placed = placed == 0 ? f : placed;
                    ASSERT_GE(s.rider_x[n], 99) << "rider " << n << " at frame " << f;
                    ASSERT_FALSE(s.rider_routine[n] == 4 && s.rider_state[n] == 18)
                        << "rider " << n << " lost off the picture at frame " << f;
                }
            }
            // The scene entry places every rider at once, in its automatic
            // state 25.
            ASSERT_NE(placed, 0) << "no rider entered";
            for (uint32_t n = 0; n < 4; ++n)
                if (players & (1u << n)) {
                    EXPECT_EQ(states[placed].rider_routine[n], 5) << "rider " << n;
                    EXPECT_EQ(states[placed].rider_state[n], 25) << "rider " << n;
                }
        }
    });
}

TEST_F(campaign_run, each_stage_ends_in_the_way_its_number_gives_and_pays_its_tally)
{
    for_each_game(false, [](uint8_t) {
        const frame_state* states = record->states;
        const stage_marks m = marks();
        ASSERT_EQ(m.end.size(), rounds * stages);
        for (size_t k = 0; k < m.end.size(); ++k) {
            SCOPED_TRACE("round " + std::to_string(k / stages) + ", stage " + std::to_string(k % stages));
            // The play phase's steps from the fall to the stage end: shares,
            // walk-off, tally screen, payments, wait, leave; the payments raise
            // the winner's score.
            std::vector<int> seen;
            for (int f = m.cleared[k]; f < m.end[k]; ++f)
                if (seen.empty() || seen.back() != states[f].phase_step)
                    seen.push_back(states[f].phase_step);
            EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
            EXPECT_GT(total_score(states[m.end[k]]), total_score(states[m.cleared[k]]));
            // The stage end's step 1 by sub-step, until step 2: the sub-steps
            // each stage's own end goes through.
            std::vector<int> substeps;
            int f = m.end[k];
            for (; f <= record->frames && states[f].phase == 5; ++f)
                if (states[f].phase_step == 1 && (substeps.empty() || substeps.back() != states[f].substep))
                    substeps.push_back(states[f].substep);
            const std::vector<int> expected[8] = {{0, 1, 2}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3},
                                                  {0, 1},    {0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
            EXPECT_EQ(substeps, expected[k % stages]);
        }
    });
}

TEST_F(campaign_run, the_bonus_stages_after_stages_1_and_4_play_through_their_steps_and_pay_the_hits)
{
    for_each_game(false, [](uint8_t) {
        const frame_state* states = record->states;
        const stage_marks m = marks();
        ASSERT_EQ(m.end.size(), rounds * stages);
        int bonus = 0;
        for (size_t k = 0; k < m.end.size(); ++k) {
            SCOPED_TRACE("round " + std::to_string(k / stages) + ", stage " + std::to_string(k % stages));
            std::vector<int> steps;
            int last = m.end[k], hits = 0;
            for (int f = m.end[k]; f <= record->frames && states[f].phase == 5; ++f, last = f) {
                const frame_state& s = states[f];
                if (s.phase_step == 1 && s.substep == 0 && (steps.empty() || steps.back() != s.sequence_step))
                    steps.push_back(s.sequence_step);
                hits = std::max(hits, s.hits[0] + s.hits[1] + s.hits[2] + s.hits[3]);
            }
            if (k % stages != 1 && k % stages != 4) {
                EXPECT_EQ(hits, 0);
                continue;
            }
            // The count starts again with the second round.
            bonus = k % stages == 1 ? 1 : 2;
            // Set-up, introduction, play and tally; the count of bonus stages
            // played rises.
            EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));
            EXPECT_EQ(states[last - 1].bonus, bonus);
            // The sights hit targets; the tally pays 300 points a hit.
            EXPECT_GT(hits, 0);
            // A hit target plays its hit phase (type state 255, which reads
            // the state table's entry before the first), the hide after it
            // (254) and is free again (0) before the tally.
            bool hit_phase = false, hide = false;
            for (int f = m.end[k]; f < last; ++f)
                for (uint8_t state : states[f].target_state) {
                    hit_phase = hit_phase || state == 255;
                    hide = hide || state == 254;
                }
            EXPECT_TRUE(hit_phase && hide);
            int tally = last - 1;
            while (tally > m.end[k] && states[tally].sequence_step == 3)
                --tally;
            for (uint8_t state : states[tally].target_state)
                EXPECT_EQ(state, 0) << "frame " << tally;
            const frame_state &before = states[m.end[k]], &after = states[last - 1];
            EXPECT_GT(total_score(after), total_score(before));
        }
    });
}

TEST_F(campaign_run, the_ending_starts_the_second_round_and_the_second_ending_the_game_over_and_initials)
{
    for_each_game(false, [](uint8_t players) {
        const frame_state* states = record->states;
        const stage_marks m = marks();
        ASSERT_EQ(m.end.size(), rounds * stages);
        std::vector<int> endings = starts(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 8; });
        ASSERT_EQ(endings.size(), rounds) << "endings seen";
        for (size_t r = 0; r < rounds; ++r) {
            SCOPED_TRACE("ending " + std::to_string(r));
            const int ending = endings[r];
            // After the last stage's end, in its round; the scenes run up to
            // the credits' pages, which the players' shots cut short.
            EXPECT_GT(ending, m.end[stages * r + stages - 1]);
            EXPECT_EQ(states[ending].round, 8 * r);
            int credits = 0, cut = 0;
            for (int f = ending; f <= record->frames && states[f].phase == 8; ++f) {
                if (states[f].phase_step == 0 && states[f].substep == 2 && states[f].sequence_step == 15 && !credits)
                    credits = f;
                if (states[f].phase_step == 0 && states[f].substep == 3 && !cut)
                    cut = f;
            }
            EXPECT_NE(credits, 0) << "the credits' first page";
            EXPECT_GT(cut, credits) << "cut short from the credits on";
        }
        // The first ending leads to stage 0 of the second round with the same
        // players and their scores.
        const frame_state &last = states[m.end[stages - 1]], &next = states[m.title[stages]];
        EXPECT_GT(m.title[stages], endings[0]);
        EXPECT_EQ(next.joined, players);
        EXPECT_EQ(total_score(next), total_score(last));
        // The second: the game-over screen (phase 8 step 3), then the high
        // scores (phase 7 step 8), whose first entry takes the best score, the
        // initials entry and the end of the game: the attract's high-score table.
        int over = starts(endings[1], [](const frame_state& s) { return s.phase == 8 && s.phase_step == 3; }).at(0);
        int scores = starts(over, [](const frame_state& s) { return s.phase == 7 && s.phase_step == 8; }).at(0);
        std::vector<int> initials = starts(scores, [](const frame_state& s) {
            return s.phase == 7 && s.phase_step == 8 && s.substep == 1;
        });
        ASSERT_FALSE(initials.empty()) << "the initials entry";
        std::vector<int> attract = starts(initials[0], [](const frame_state& s) { return s.mode == 1 && s.mode_step == 7; });
        ASSERT_FALSE(attract.empty()) << "the game's end into the attract";
        const frame_state &final_scores = states[over], &ended = states[attract[0] - 1];
        EXPECT_EQ(ended.best_score, best_of_scores(final_scores));
        EXPECT_NE(ended.best_score, states[1].best_score);
        EXPECT_EQ(states[attract[0]].joined, 0);
        EXPECT_EQ(states[record->frames].mode, 1) << "no new game";
    });
}

// The four players stop shooting before their second ending, which plays
// to its end: the last scene's rider groups ride in one after another and
// pass (the set-up's group, then those of steps 25, 26 and 27), then the
// last rider grows to full size, and the game-over screen follows.
TEST_F(campaign_run, the_four_player_games_last_ending_plays_its_rider_groups_and_the_last_rider_unshot)
{
    ASSERT_TRUE(play(1));
    const frame_state* states = record->states;
    std::vector<int> endings = starts(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 8; });
    ASSERT_EQ(endings.size(), rounds) << "endings seen";
    std::vector<int> steps;
    int over = 0;
    int first_seen[4] = {0, 0, 0, 0}, gone[4] = {0, 0, 0, 0};
    uint8_t largest = 0;
    for (int f = endings[1]; f <= record->frames && states[f].phase == 8 && !over; ++f) {
        const frame_state& s = states[f];
        if (s.phase_step == 3)
            over = f;
        if (s.phase_step != 0 || s.substep != 2)
            continue;
        if (steps.empty() || steps.back() != s.sequence_step)
            steps.push_back(s.sequence_step);
        if (s.sequence_step >= 24 && s.sequence_step < 29)
            for (uint32_t g = 0; g < 4; ++g) {
                if (s.group[g] && !first_seen[g])
                    first_seen[g] = f;
                if (first_seen[g] && !s.group[g] && !gone[g])
                    gone[g] = f;
            }
        if (s.sequence_step == 29)
            largest = std::max(largest, s.zoom_scale);
    }
    // Every scene step in turn; the credits' steps 15-18 once for each of
    // the two pages.
    std::vector<int> expected;
    for (int step = 0; step < 30; ++step) {
        expected.push_back(step);
        if (step == 18)
            expected.insert(expected.end(), {15, 16, 17, 18});
    }
    EXPECT_EQ(steps, expected);
    // In the order the steps lay the groups out: 0x180180, 0x180300,
    // 0x180000, 0x180480; each rides to the line and is cleared.
    const int order[4] = {1, 2, 0, 3};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("group " + std::to_string(order[k]));
        EXPECT_NE(first_seen[order[k]], 0);
        EXPECT_GT(gone[order[k]], first_seen[order[k]]);
        if (k > 0) {
            EXPECT_GT(first_seen[order[k]], first_seen[order[k - 1]]);
        }
    }
    EXPECT_EQ(largest, 32) << "the last rider at full size";
    EXPECT_NE(over, 0) << "the game-over screen";
}

// The service mode's pass: the test switch takes the attract into test
// mode, whose menu opens each page the script walks to (game settings, coin
// settings, the text page, the input test, the sound test, the ROM check,
// the screen picture) and gets it back; the exit restarts the program into
// the attract.
TEST_F(campaign_run, the_service_mode_opens_each_page_walked_to_and_its_exit_restarts_into_the_attract)
{
    ASSERT_TRUE(play(2));
    const frame_state* states = record->states;
    // The menu's entries opened, in order (game_phase of mode 3's step 1).
    std::vector<int> pages;
    int test = 0, left = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = states[f];
        if (s.mode == 3 && !test)
            test = f;
        if (s.mode == 3 && s.mode_step == 1 && s.phase != 0 && (pages.empty() || states[f - 1].phase != s.phase))
            pages.push_back(s.phase);
        if (test && s.mode != 3 && !left)
            left = f;
    }
    ASSERT_NE(test, 0) << "test mode";
    EXPECT_EQ(states[test - 1].mode, 1) << "from the attract";
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The coin settings page: the extra coins raised in the staging image,
    // then the compare step finds a change and asks; the choice not to save
    // skips the save steps (12 after the prompt's 6) and keeps the live
    // settings.
    std::vector<int> coin_steps;
    uint8_t staged = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = states[f];
        if (s.mode != 3 || s.mode_step != 1 || s.phase != 2)
            continue;
        if (coin_steps.empty() || coin_steps.back() != s.phase_step)
            coin_steps.push_back(s.phase_step);
        staged = std::max(staged, s.staged_extra_coins);
        EXPECT_EQ(s.extra_coins, states[test].extra_coins) << "frame " << f;
    }
    EXPECT_EQ(coin_steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 12}));
    EXPECT_EQ(staged, states[test].extra_coins + 1);
    // Every page but the exit handed back to the menu before the next.
    ASSERT_NE(left, 0) << "test mode never left";
    EXPECT_EQ(states[left - 1].phase, 8);
    EXPECT_TRUE(std::find_if(states + left, states + record->frames + 1,
                             [](const frame_state& s) { return s.mode == 1; }) != states + record->frames + 1)
        << "the attract after the restart";
}

// The campaign pack only adds to the stage pack: the riders, the flow and
// stage 0 keep every byte they had, but for the later stages' wave lists
// and shifts, the riders' kind state 6 (their rest after the act), the
// last boss's rewrites (stage 7's record entry and the raised floor's
// attribute word) and the table entries that the stage pack held at 0.
TEST(campaign_pack, keeps_every_byte_of_the_stage_pack_but_the_later_stages_waves_and_its_own_entries)
{
    const synthetic_program stage = stage_program(), campaign = campaign_program();
    for (uint32_t a = 0; a < stage.image.size(); ++a) {
        if (!stage.presence[a] || (campaign.presence[a] && campaign.image[a] == stage.image[a]))
            continue;
        const bool waves = (a >= 0x016DA4 && a < 0x016DDC) || (a >= 0x016DDE && a < 0x016DEC);
        const bool rest = a >= 0x05846A + 4 * 6 && a < 0x05846A + 4 * 7;
        const bool last_boss = campaign_last_boss_rewrites(a);
        EXPECT_TRUE(campaign.presence[a] && (waves || rest || last_boss || stage.image[a] == 0)) << std::hex << a;
    }
}

// ---- The real programs ----

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the campaign's runs: the arcade
// edition's on the two-player and the four-player scripts and on the
// service mode's pass, the extended edition's reached through its splash,
// ARCADE and the rider choice. A change to the runs' behaviour
// changes them: record them again, on purpose, from the failure's message.
constexpr uint64_t board_digest = 0x40AE3B462C9402B5;
constexpr uint64_t video_digest = 0x8195BD63ECEE6052;
constexpr uint64_t sound_digest = 0x3698CC759546B9A9;
constexpr uint64_t four_player_board_digest = 0xF1BA6540AE0DBDF2;
constexpr uint64_t four_player_video_digest = 0xE6F645D1F627E66E;
constexpr uint64_t four_player_sound_digest = 0x10742A8DDD0FEBED;
constexpr uint64_t service_board_digest = 0x91887B3CBCE7DFEA;
constexpr uint64_t service_video_digest = 0x6FB128121C83C444;
constexpr uint64_t service_sound_digest = 0x00382EB3D45C2B7F;
constexpr uint64_t extended_board_digest = 0x08271A50E947B298;
constexpr uint64_t extended_video_digest = 0xF399F88D66FB3045;
constexpr uint64_t extended_sound_digest = 0xBA1B1FFE4F0E545D;

struct campaign_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("campaign_program_runs", "dustmoor.assets", write_campaign_pack,
                        {{"campaign.script", campaign_script()},
                         {"campaign_four.script", campaign_four_player_script()},
                         {"campaign_service.script", campaign_service_script()},
                         {"campaign_menu.script", campaign_menu_script()}});
    }
    static program_hashes hashed_run(const std::string& program, const char* script)
    {
        return kept_run_suite::hashed_run(program, script, campaign_script_frames);
    }
};

// The runs are long: that they repeat is shown by the builds' runs of them
// (tools/compare_builds.sh), which must write the same files.
TEST_F(campaign_program_runs, the_arcade_edition_keeps_the_digests_of_the_four_player_campaign)
{
    expect_kept_digests(hashed_run(arcade_program, "campaign_four.script"), four_player_board_digest,
                        four_player_video_digest, four_player_sound_digest);
}

TEST_F(campaign_program_runs, the_arcade_edition_keeps_the_digests_of_the_service_mode_pass)
{
    expect_kept_digests(kept_run_suite::hashed_run(arcade_program, "campaign_service.script", campaign_service_frames),
                        service_board_digest, service_video_digest, service_sound_digest);
}

// The two-player campaign in both editions, the extended edition's through
// its menus: from the riders' walk to the end of the game its picture is
// the arcade edition's, the menus' frames later, but for the frames of
// blinking, which follow the frame counter's own phase; so every stage,
// stage end, bonus stage and ending of the probed run is in its picture too.
TEST_F(campaign_program_runs, both_editions_play_the_two_player_campaign_alike_and_keep_their_digests)
{
    const program_hashes arcade_hashes = hashed_run(arcade_program, "campaign.script");
    expect_kept_digests(arcade_hashes, board_digest, video_digest, sound_digest);
    const program_hashes first = hashed_run(extended_program, "campaign_menu.script");
    std::vector<std::string> ours = lines_of(first.video), arcade = lines_of(arcade_hashes.video);
    ASSERT_EQ(ours.size(), arcade.size());
    // A blink differs for a few frames at a time, and an enemy whose random
    // draws mix in the frame counter (a shooter's delays, a random aim) goes
    // its own way for a few seconds until it dies (a boss's fight, up to
    // some five seconds, the last boss's two lives up to some ten; the
    // walkers, in every stage; a whole stage's play, from its title to its
    // boss's fall, where its shooters and its boss all draw them: round 2's
    // stage 0 differs for some 380 frames); a game that went its own way
    // would differ from then on.
    size_t same = 0, compared = 0, differing = 0, longest = 0;
    for (size_t frame = size_t(campaign_walk_frame); frame < size_t(campaign_last_shot_frame); ++frame, ++compared) {
        const std::string& a = ours[frame + stage_menu_shift - 1];
        const std::string& b = arcade[frame - 1];
        const bool equal = a.substr(a.find(' ')) == b.substr(b.find(' '));
        same += equal ? 1 : 0;
        differing = equal ? 0 : differing + 1;
        longest = std::max(longest, differing);
    }
    EXPECT_GT(same, compared * 4 / 5);
    EXPECT_LT(longest, 640u) << "frames in a row that differ";
    expect_kept_digests(first, extended_board_digest, extended_video_digest, extended_sound_digest);
}

} // namespace
