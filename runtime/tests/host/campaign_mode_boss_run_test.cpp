// The campaign's bosses of stages 3 to 5 in play: the two-player campaign
// played in this process under a frame probe, from power-on to the stage
// after the boss's, with the boss's head read every frame: the modes and
// states its fight reaches in order, where it goes, its defeat, the game
// flow's steps it takes and the stage end; the stage-4 boss striking the
// riders down so that it jumps, and until both players are out of lives,
// who continue at the continue screen (or, with no coin, reach the game
// over); and the bosses that no stage of the campaign can end with, each
// put into the campaign's program alone and played until it waits; and the
// real program's kept runs of those two, of the striking boss, of the
// continue and of the last boss's longer fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_boss_probe.h"
#include "runtime/tests/host/campaign_last_boss.h"
#include "runtime/tests/host/campaign_mode_bosses.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_continue.h"
#include "runtime/tests/host/scene_cover_boss_shots.h"
#include "runtime/tests/host/scene_last_boss_moves.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

// Up to the stage after the boss's stage (stage 6 at the most).
constexpr int max_frames = 20000;
constexpr uint32_t first_record = 0x180000, records = 64;
// The player stats' continue countdown and score, and where the continue
// screen prints player 1's continue text.
constexpr uint32_t stats_countdown = 0x0B, stats_score = 0x06;
constexpr uint32_t continue_text_cell = 0x600000 + 128 * 8 + 2 * 14;

struct boss_state {
    bool live;
    uint8_t mode, state, type_state, facing;
    uint16_t hit_points;
    int16_t x, y;
};
struct rider_state {
    uint8_t routine, contact, levels, lives;
    int16_t x, y;
};
struct frame_state : flow_bytes {
    boss_state boss;
    uint8_t scene_event;
    rider_state rider[2];
    // The continue: the players' countdowns and scores, and the cell of
    // player 1's continue text's first letter (attribute, code).
    uint8_t continue_players, continue_screen, countdown[2];
    uint32_t score[2];
    uint16_t continue_cell;
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;
uint8_t probed_type = 0;
constexpr uint8_t no_stage = 0xFF;
uint8_t stop_at_stage = no_stage;
// Or done once the boss has stood in (mode, state) for `frames` frames.
struct boss_stop {
    int mode, state, frames;
};
boss_stop stop_at_boss = {-1, -1, 0};
int frames_at_stop = 0;
// Or done at the first frame of this stage's end (game phase 5), or of this
// attract step after the game.
uint8_t stop_at_stage_end = no_stage, stop_at_attract_step = no_stage;
bool game_played = false; // the attract's stop counts only after a game

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.scene_event = read_work_byte(scene_event_105830);
    for (uint32_t n = 0; n < 2; ++n) {
        const uint32_t h = player_head(n);
        s.rider[n] = {read_sprite_byte(h + player_routine), read_sprite_byte(h + object_field::contact),
                      read_sprite_byte(h + object_field::status_2),
                      read_work_byte(player_stats + player_stats_size * n + stats_lives),
                      int16_t(read_sprite_word(h + object_field::x)), int16_t(read_sprite_word(h + object_field::y))};
    }
    s.continue_players = read_work_byte(continue_players);
    s.continue_screen = read_work_byte(continue_screen_active);
    for (uint32_t n = 0; n < 2; ++n) {
        s.countdown[n] = read_work_byte(player_stats_of(n) + stats_countdown);
        s.score[n] = read_work_long(player_stats_of(n) + stats_score);
    }
    s.continue_cell = uint16_t(tile_byte(continue_text_cell) << 8 | tile_byte(continue_text_cell + 1));
    s.boss = {};
    for (uint32_t k = 0; k < records; ++k) {
        const uint32_t r = first_record + 0x80 * k;
        if (read_sprite_byte(r + object_field::status) == 0 || read_sprite_byte(r + object_field::type) != probed_type)
            continue;
        s.boss = {true,
                  read_sprite_byte(r + object_field::mode),
                  read_sprite_byte(r + object_field::state),
                  read_sprite_byte(r + object_field::type_state),
                  read_sprite_byte(r + object_field::facing),
                  read_sprite_word(r + object_field::hit_points),
                  int16_t(read_sprite_word(r + object_field::x)),
                  int16_t(read_sprite_word(r + object_field::y))};
        break;
    }
    record->frames = frame;
    // Done once the next stage's title shows, or the stage's end or the
    // attract's step that the run stops at.
    game_played = game_played || s.mode == 2;
    if (at_stage_title(s, stop_at_stage) || (s.mode == 2 && s.phase == 5 && s.stage == stop_at_stage_end) ||
        (game_played && s.mode == 1 && s.mode_step == stop_at_attract_step))
        boot_probe.done = true;
    const bool at_stop = s.boss.live && s.boss.mode == stop_at_boss.mode && s.boss.state == stop_at_boss.state;
    frames_at_stop = at_stop ? frames_at_stop + 1 : 0;
    if (at_stop && frames_at_stop >= stop_at_boss.frames)
        boot_probe.done = true;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    const boss_state& b = s.boss;
    std::printf("%6d m%d.%d p%d.%d.%d st%d e%d boss %d m%d s%d t%d f%d hp%d x%d y%d", f, s.mode, s.mode_step, s.phase,
                s.phase_step, s.substep, s.stage, s.scene_event, b.live, b.mode, b.state, b.type_state, b.facing,
                b.hit_points, b.x, b.y);
    for (const rider_state& r : s.rider)
        std::printf("    | r%d c%02X l%02X L%d x%d y%d", r.routine, r.contact, r.levels, r.lives, r.x, r.y);
    std::printf("    | c%02X s%d %d %d %04X\n", s.continue_players, s.continue_screen, s.countdown[0], s.countdown[1],
                s.continue_cell);
}

struct campaign_mode_boss_run : campaign_boss_suite<run_record, &record> {
    // Plays the campaign until stage `stage` + 1's title, probing the head
    // of the type; whether the run went on to it without a stop.
    static testing::AssertionResult play(uint32_t stage, uint8_t type)
    {
        probed_type = type;
        stop_at_stage = uint8_t(stage + 1);
        stop_at_boss = {-1, -1, 0};
        stop_at_stage_end = stop_at_attract_step = no_stage;
        return play_campaign_to_title(record, folder, max_frames, stop_at_stage, &script, on_frame, print_frame);
    }
    // Plays `script_text` on `program`, probing the head of the type, until
    // the probe's stops; whether the run went on to them without a stop.
    static testing::AssertionResult run_script(const synthetic_program& program, uint8_t type,
                                               const std::string& script_text)
    {
        probed_type = type;
        frames_at_stop = 0;
        game_played = false;
        return play_boss_probe(record, folder, program, script_text, max_frames, &script, on_frame, print_frame);
    }
    // Plays the campaign script on `program`, probing the head of the type,
    // until the boss has stood in the stop's mode and state for the stop's
    // frames; whether the run went on to it without a stop.
    // Or, with `stage_title`, until that stage's title.
    static testing::AssertionResult play_until(const synthetic_program& program, uint8_t type, boss_stop stop,
                                               uint8_t stage_title = no_stage)
    {
        stop_at_stage = stage_title;
        stop_at_boss = stop;
        stop_at_stage_end = stop_at_attract_step = no_stage;
        testing::AssertionResult went = run_script(program, type, campaign_script());
        if (!went)
            return went;
        if (stage_title != no_stage) {
            if (at_stage_title(record->states[record->frames], stage_title))
                return testing::AssertionSuccess();
            return testing::AssertionFailure() << "stage " << int(stage_title) << "'s title not reached in "
                                               << max_frames << " frames";
        }
        int stood = 0;
        for (int f = record->frames; f > 0; --f, ++stood) {
            const boss_state& b = record->states[f].boss;
            if (!(b.live && b.mode == stop.mode && b.state == stop.state))
                break;
        }
        if (stood < stop.frames)
            return testing::AssertionFailure() << "the boss did not stand in mode " << stop.mode << ", state "
                                               << stop.state << " for " << stop.frames << " frames in " << max_frames
                                               << " frames";
        return testing::AssertionSuccess();
    }
    // Plays the stage-4 boss's continue program with `script_text` until the
    // first frame of that stage's end or, with `attract_step`, of that step
    // of the attract after the game; whether the run went on to it without
    // a stop.
    static testing::AssertionResult play_continue(const std::string& script_text, uint8_t attract_step = no_stage)
    {
        const uint8_t stage = campaign_boss_02194a_stage;
        stop_at_stage = no_stage;
        stop_at_boss = {-1, -1, 0};
        stop_at_stage_end = attract_step == no_stage ? stage : no_stage;
        stop_at_attract_step = attract_step;
        testing::AssertionResult went =
            run_script(stage_4_boss_02194a_continue_program(), campaign_boss_02194a_type, script_text);
        if (!went)
            return went;
        const frame_state& last = record->states[record->frames];
        if (attract_step == no_stage ? last.mode == 2 && last.phase == 5 && last.stage == stage
                                     : last.mode == 1 && last.mode_step == attract_step)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << (attract_step == no_stage ? "the stage's end" : "the attract step")
                                           << " not reached in " << max_frames << " frames";
    }
    // The same with the boss of command 0x0292A6 and `hit_points` in stage 5.
    static testing::AssertionResult play_stage_5_boss(uint16_t hit_points, boss_stop stop)
    {
        synthetic_program program = campaign_program();
        put_stage_5_boss_0291b8(program, hit_points);
        return play_until(program, campaign_boss_0291b8_type, stop);
    }
};

// The (mode, state) pairs the boss's head went through, in order, each once
// per stay.
step_list boss_steps()
{
    return recorded_boss_steps(record, [](const frame_state& s) -> const boss_state& { return s.boss; });
}

int first_frame(int from, bool (*test)(const frame_state&)) { return first_recorded_frame(record, from, test); }

// The first frame at which the boss stood in (mode, state), or 0.
int frame_of(int mode, int state)
{
    return first_recorded_frame(record, 1, [mode, state](const frame_state& s) {
        return s.boss.live && s.boss.mode == mode && s.boss.state == state;
    });
}

TEST_F(campaign_mode_boss_run, the_boss_of_stage_4_walks_in_throws_walks_aims_and_fires_and_rides_off_beaten)
{
    ASSERT_TRUE(play(campaign_boss_02194a_stage, campaign_boss_02194a_type));
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    ASSERT_FALSE(steps.empty()) << "the boss never came in";
    // The entry (its set-up state 0 passes within its frame): the wait, the
    // walk in, the stop with the throw, the two poses' waits, then the
    // choice, which walks while the riders live.
    EXPECT_EQ(first_of(states_of_mode(steps, 0), 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const int chosen = frame_of(1, 0);
    ASSERT_NE(chosen, 0);
    EXPECT_EQ(states[chosen + 1].boss.mode, 2);
    // The walk: to a picture's edge, the turn, back into the middle band, the
    // throw; then the aim and fire.
    EXPECT_EQ(first_of(states_of_mode(steps, 2), 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const int turned = frame_of(2, 5), stopped = frame_of(2, 7);
    ASSERT_NE(turned, 0);
    ASSERT_NE(stopped, 0);
    const int edge_x = states[turned].boss.x;
    EXPECT_TRUE(edge_x < 8 || edge_x >= 504) << edge_x;
    EXPECT_NE(states[turned].boss.facing, states[turned - 1].boss.facing);
    EXPECT_GE(states[stopped].boss.x, 192);
    EXPECT_LE(states[stopped].boss.x, 319);
    // The first aim and fire: the target and the aim alternate four times
    // over its countdown, the first shot with firing still allowed, the wait,
    // the aim again, the second shot and the animation's ends; then the
    // choice again.
    EXPECT_EQ(first_of(states_of_mode(steps, 3), 15), (std::vector<int>{0, 1, 2, 1, 2, 1, 2, 1, 2, 3, 6, 7, 3, 4, 5}));

    // The defeat: the kill mark takes the flow's step at once; the next full
    // defeat check (the walk's throw state) enters mode 5, whose pose waits
    // 200 frames; it rides off past an edge, raises the victory flag and is
    // freed with the flow's second step; the stage ends after it.
    const int killed = first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.type_state == 254; });
    ASSERT_NE(killed, 0);
    EXPECT_EQ(states[killed].stage, campaign_boss_02194a_stage);
    EXPECT_EQ(states[killed - 1].phase_step, 0);
    EXPECT_EQ(states[killed].phase_step, 1);
    EXPECT_EQ(states_of_mode(steps, 5), (std::vector<int>{0, 1, 2, 3}));
    const int waiting = frame_of(5, 1), riding = frame_of(5, 3);
    ASSERT_NE(waiting, 0);
    ASSERT_NE(riding, 0);
    EXPECT_EQ(frame_of(5, 2) - waiting, 200);
    EXPECT_NE(states[riding].scene_event, 0);
    const int freed = first_frame(riding, [](const frame_state& s) { return !s.boss.live; });
    ASSERT_NE(freed, 0);
    const int last_x = states[freed - 1].boss.x;
    EXPECT_TRUE(last_x < 8 || last_x >= 504 - 2) << last_x;
    EXPECT_EQ(states[freed].phase_step, states[freed - 1].phase_step + 1);
    const int end = first_frame(freed, [](const frame_state& s) { return s.phase == 5; });
    ASSERT_NE(end, 0);
    EXPECT_EQ(states[end].stage, campaign_boss_02194a_stage);
}

// Whether a rider was live at the frame's end as the boss's choice reads it:
// its head can be struck and is on the riders' collision level.
bool rider_live(const frame_state& s)
{
    for (const rider_state& r : s.rider)
        if ((r.contact & 0x40) != 0 && (r.levels & 0x10) != 0)
            return true;
    return false;
}

// With a head that strikes the riders it touches, the boss knocks them down
// as they walk into it where its entry stops, again and again: at the
// entry's end neither is live, so it jumps; landing mid-picture it aims, but
// finds no target and jumps again; landing nearer the left it walks. The
// riders come back, blinking at first, and shoot it down; its defeat ends
// the stage as in the campaign.
TEST_F(campaign_mode_boss_run, the_boss_of_stage_4_jumps_while_no_rider_is_live_and_is_beaten_when_they_come_back)
{
    ASSERT_TRUE(play_until(stage_4_boss_02194a_striking_program(), campaign_boss_02194a_type, {-1, -1, 0},
                           uint8_t(campaign_boss_02194a_stage + 1)));
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    const int chosen = frame_of(1, 0);
    ASSERT_NE(chosen, 0);
    EXPECT_EQ(states[chosen - 1].boss.mode, 0);
    EXPECT_FALSE(rider_live(states[chosen]));
    EXPECT_LT(states[chosen].rider[0].lives, 5);
    EXPECT_LT(states[chosen].rider[1].lives, 5);
    const step_list from_choice(std::find(steps.begin(), steps.end(), std::pair<int, int>{1, 0}), steps.end());
    EXPECT_EQ(first_of(from_choice, 13), (step_list{{1, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 0}, {3, 1}, {1, 0},
                                                    {4, 0}, {4, 1}, {4, 2}, {4, 3}, {2, 0}}));
    // Every choice walks while a rider is live and jumps otherwise; every
    // jump lands on y 64, aiming inside 176-335 and walking elsewhere.
    int jumps = 0, aims = 0;
    for (int f = chosen; f < record->frames; ++f) {
        const boss_state &now = states[f].boss, &next = states[f + 1].boss;
        if (!now.live || !next.live)
            continue;
        if (now.mode == 1 && next.mode != 1) {
            EXPECT_EQ(next.mode, rider_live(states[f]) ? 2 : 4) << "frame " << f;
        }
        if (now.mode == 4 && next.mode != 4 && next.mode != 5) {
            SCOPED_TRACE("landed at frame " + std::to_string(f + 1));
            ++jumps;
            EXPECT_EQ(next.y, 64);
            const bool mid = next.x >= 176 && next.x < 336;
            aims += mid;
            EXPECT_EQ(next.mode, mid ? 3 : 2);
        }
    }
    EXPECT_GT(aims, 0);
    EXPECT_GT(jumps, aims);

    // The riders come back and beat it: its defeat, its ride off with the
    // victory flag, the flow's step as it is freed, and the stage's end,
    // with both riders in the game.
    const int beaten = frame_of(5, 0);
    ASSERT_NE(beaten, 0);
    EXPECT_TRUE(std::any_of(states + chosen, states + beaten, rider_live));
    EXPECT_EQ(states_of_mode(steps, 5), (std::vector<int>{0, 1, 2, 3}));
    const int freed = first_frame(frame_of(5, 3), [](const frame_state& s) { return !s.boss.live; });
    ASSERT_NE(freed, 0);
    EXPECT_NE(states[freed].scene_event, 0);
    EXPECT_EQ(states[freed].phase_step, states[freed - 1].phase_step + 1);
    const int end = first_frame(freed, [](const frame_state& s) { return s.phase == 5; });
    ASSERT_NE(end, 0);
    EXPECT_EQ(states[end].stage, campaign_boss_02194a_stage);
    EXPECT_EQ(states[end].joined, 0x03);
}

// The game flow's (phase, step, sub-step) from frame `from` on, once per
// stay, up to the first frame after it for which `last` holds (included).
std::vector<std::vector<int>> flow_steps(int from, bool (*last)(const frame_state&))
{
    std::vector<std::vector<int>> steps;
    for (int f = from; f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        const std::vector<int> step = {s.phase, s.phase_step, s.substep};
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
        if (f > from && last(s))
            break;
    }
    return steps;
}

bool both_out(const frame_state& s) { return s.mode == 2 && s.phase == 6; }
bool on_continue_screen(const frame_state& s) { return s.continue_screen != 0; }

// Knocked down until both are out of lives at once, the players see the
// continue screen, whose countdowns count; both put in a coin and press
// their buttons, and the fight goes on where it stopped, with their scores:
// the boss's next choice finds no rider live as they come back in, so it
// jumps; they beat it, and its defeat ends the stage.
TEST_F(campaign_mode_boss_run, both_players_out_continue_with_coins_and_their_buttons_and_beat_the_boss_of_stage_4)
{
    ASSERT_TRUE(play_continue(stage_4_boss_02194a_continue_script()));
    const frame_state* states = record->states;
    const int out = first_frame(1, both_out);
    ASSERT_NE(out, 0);
    for (const rider_state& r : states[out].rider)
        EXPECT_EQ(r.lives, 0);
    EXPECT_EQ(states[out].continue_players, 0x03);
    EXPECT_EQ(flow_steps(out - 1, [](const frame_state& s) { return s.phase == 4 && s.joined != 0; }),
              (std::vector<std::vector<int>>{
                  {4, 0, 0}, {6, 0, 0}, {7, 0, 0}, {7, 1, 0}, {7, 2, 0}, {7, 2, 1}, {4, 0, 0}}));
    const int screen = first_frame(out, on_continue_screen);
    const int back = first_frame(screen, [](const frame_state& s) { return s.phase == 4; });
    ASSERT_NE(screen, 0);
    ASSERT_NE(back, 0);
    // The screen shows player 1's continue text (colour 4, the tall font's
    // first letter) and counts each countdown down from 19, one every 64
    // frames, until the players continue.
    EXPECT_EQ(states[screen + 1].continue_cell, 0x8013);
    std::vector<int> counts, steps;
    for (int f = out; states[f].continue_players != 0; ++f)
        if (f == out || states[f].countdown[0] != states[f - 1].countdown[0]) {
            counts.push_back(states[f].countdown[0]);
            steps.push_back(f);
            EXPECT_EQ(states[f].countdown[1], states[f].countdown[0]) << "frame " << f;
        }
    EXPECT_EQ(counts, (std::vector<int>{19, 18, 17, 16, 15, 14}));
    for (size_t k = 2; k < steps.size(); ++k)
        EXPECT_EQ(steps[k] - steps[k - 1], 64);
    for (uint32_t n = 0; n < 2; ++n) {
        EXPECT_GT(states[back].rider[n].lives, 0);
        EXPECT_NE(states[out].score[n], 0u);
        EXPECT_EQ(states[back].score[n], states[out].score[n]);
    }
    EXPECT_EQ(states[back].joined, 0x03);

    const int chosen = first_frame(back, [](const frame_state& s) { return s.boss.live && s.boss.mode == 1; });
    ASSERT_NE(chosen, 0);
    EXPECT_FALSE(rider_live(states[chosen]));
    EXPECT_EQ(states[chosen + 1].boss.mode, 4);
    const int beaten = frame_of(5, 0);
    EXPECT_GT(beaten, chosen);
    EXPECT_EQ(states_of_mode(boss_steps(), 5), (std::vector<int>{0, 1, 2, 3}));
    const int freed = first_frame(beaten, [](const frame_state& s) { return !s.boss.live; });
    ASSERT_NE(freed, 0);
    EXPECT_EQ(states[freed].phase_step, states[freed - 1].phase_step + 1);
    const frame_state& end = states[record->frames];
    EXPECT_EQ(end.stage, campaign_boss_02194a_stage);
    EXPECT_EQ(end.joined, 0x03);
}

// With no coin, the countdowns run out together: the continue text goes
// and the expiry's hold counts from 96; then the game over's screen, the
// high-score check and entry, and the game's end, back in the attract's
// high-score table.
TEST_F(campaign_mode_boss_run, with_no_coin_the_countdowns_run_out_into_the_game_over_and_the_attract)
{
    ASSERT_TRUE(play_continue(stage_4_boss_02194a_game_over_script(), 7));
    const frame_state* states = record->states;
    const int out = first_frame(1, both_out);
    ASSERT_NE(out, 0);
    const int expired = first_frame(out + 1, [](const frame_state& s) { return s.continue_players == 0; });
    ASSERT_NE(expired, 0);
    EXPECT_EQ(states[expired - 1].countdown[0], 0);
    EXPECT_EQ(states[expired].countdown[0], 95);
    EXPECT_EQ(states[expired].countdown[1], 95);
    EXPECT_EQ(states[expired].continue_cell, 0x0010);
    EXPECT_EQ(flow_steps(expired - 1, [](const frame_state& s) { return s.mode != 2; }),
              (std::vector<std::vector<int>>{{7, 2, 0}, {7, 3, 0}, {7, 4, 0}, {7, 5, 0}, {7, 6, 0}, {7, 7, 0},
                                             {7, 8, 0}, {7, 8, 1}, {7, 9, 0}, {0, 0, 0}}));
    const frame_state& end = states[record->frames];
    EXPECT_EQ(end.mode, 1);
    EXPECT_EQ(end.joined, 0);
}

// The step after the first stay in (mode, state), or {-1, -1}.
std::pair<int, int> step_after(const step_list& steps, int mode, int state)
{
    for (size_t k = 0; k + 1 < steps.size(); ++k)
        if (steps[k] == std::pair<int, int>{mode, state})
            return steps[k + 1];
    return {-1, -1};
}

// The highest y word of the boss while in mode `mode`.
int highest_in_mode(int mode)
{
    int highest = -32768;
    for (int f = 1; f <= record->frames; ++f) {
        const boss_state& b = record->states[f].boss;
        if (b.live && b.mode == mode)
            highest = std::max(highest, int(b.y));
    }
    return highest;
}

TEST_F(campaign_mode_boss_run, the_boss_of_command_0222aa_searches_dodges_fires_hops_and_jumps_and_waits_beaten_for_the_scroll)
{
    synthetic_program program = campaign_program();
    put_stage_3_boss_0221c2(program);
    ASSERT_TRUE(play_until(program, campaign_boss_0221c2_type, {8, 8, 100}));
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    // The entrance, then the search's choices: firing from stance 0, the hop
    // toward the riders (from its height above them), the jump (from the
    // ground, the riders far), each ending in the stance of mode 4; the
    // dodges of the riders' shots in stance 1.
    EXPECT_EQ(first_of(states_of_mode(steps, 0), 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(first_of(states_of_mode(steps, 2), 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(states_of_mode(steps, 7), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(states_of_mode(steps, 6), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(step_after(steps, 7, 4).first, 4);
    EXPECT_EQ(step_after(steps, 6, 4).first, 4);
    EXPECT_LT(frame_of(7, 0), frame_of(6, 0));
    EXPECT_GT(highest_in_mode(6) - states[frame_of(6, 0)].boss.y, highest_in_mode(7) - states[frame_of(7, 1)].boss.y);
    EXPECT_EQ(first_of(states_of_mode(steps, 5), 2), (std::vector<int>{0, 1}));

    // The defeat: the kill's flow step, the leap, the landing and its 133
    // frames, the turn, the spawn, the order group, the bounce at y 16 with
    // the victory flag, the settling; then it waits for the scroll to carry
    // it left of x 72, which the stage's map no longer gives.
    const int killed = frame_of(8, 1);
    ASSERT_NE(killed, 0);
    EXPECT_EQ(states[killed - 1].phase_step, 0);
    EXPECT_EQ(states[killed].phase_step, 1);
    EXPECT_EQ(states[killed].boss.type_state, 254);
    EXPECT_EQ(states_of_mode(steps, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(frame_of(8, 4) - frame_of(8, 3), 133);
    EXPECT_EQ(states[frame_of(8, 6)].scene_event, 0);
    EXPECT_NE(states[frame_of(8, 7)].scene_event, 0);
    const boss_state& waiting = states[record->frames].boss;
    EXPECT_EQ(waiting.y, 16);
    EXPECT_GE(waiting.x, 72);
    EXPECT_EQ(states[record->frames].phase_step, 2);
}

// Struck in its entry, it dies before its first leap: the defeat's leap
// back, landing, pause and wait advance the flow, and the riders, whom no
// victory flag sends off, keep the tally waiting.
TEST_F(campaign_mode_boss_run, the_boss_of_command_0292a6_beaten_in_its_entry_leaps_back_lands_pauses_and_advances_the_flow)
{
    ASSERT_TRUE(play_stage_5_boss(campaign_boss_0291b8_entry_hit_points, {4, 6, 100}));
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    const int killed = frame_of(4, 1);
    ASSERT_NE(killed, 0);
    EXPECT_EQ(states[killed - 1].boss.mode, 0);
    EXPECT_EQ(states[killed - 1].phase_step, 0);
    EXPECT_EQ(states[killed].phase_step, 1);
    EXPECT_EQ(states_of_mode(steps, 4), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(states[frame_of(4, 2)].boss.y, 56);
    EXPECT_EQ(frame_of(4, 4) - frame_of(4, 3), 102);
    const int advanced = frame_of(4, 6);
    EXPECT_EQ(advanced - frame_of(4, 5), 48);
    EXPECT_EQ(states[advanced].phase_step, states[advanced - 1].phase_step + 1);
    EXPECT_EQ(states[record->frames].phase_step, states[advanced].phase_step);
    EXPECT_EQ(states[record->frames].scene_event, 0);
}

// Surviving its entry, it leaps at once, lands high, and can no longer be
// struck: it leaps about, raises its guard against the riders' shots and
// acts against a rider close by.
TEST_F(campaign_mode_boss_run, the_boss_of_command_0292a6_leaps_acts_close_by_and_guards_and_cannot_be_struck_after_its_first_leap)
{
    ASSERT_TRUE(play_stage_5_boss(campaign_boss_0291b8_fight_hit_points, {2, 2, 1}));
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    EXPECT_EQ(first_of(steps, 10), (step_list{{0, 1}, {0, 2}, {0, 3}, {1, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4},
                                              {3, 5}}));
    // The first leap, from low at x below 234, lands on column 282 (8
    // pixels short) at the height 172.
    const boss_state& landed = states[frame_of(3, 5)].boss;
    EXPECT_EQ(landed.y, 172);
    EXPECT_GE(landed.x, 270);
    EXPECT_LE(landed.x, 282);
    EXPECT_EQ(first_of(states_of_mode(steps, 2), 3), (std::vector<int>{0, 1, 2}));
    const int top = frame_of(3, 4);
    ASSERT_NE(top, 0);
    EXPECT_EQ(states[record->frames].boss.hit_points, states[top].boss.hit_points);
    EXPECT_GT(states[top].boss.hit_points, 0);
}

// ---- The real program's kept runs of the two lone bosses, the striking
// one, the continue and the last boss's longer fight ----

std::string shortened_campaign_script(size_t frames) { return campaign_script(frames); }
// The continue's script, which holds its own length.
std::string continue_script(size_t) { return stage_4_boss_02194a_continue_script(); }

// Each kept run, with its script's first `frames` frames and the digests of
// the arcade edition's hash files. A change to a run's behaviour changes
// them: record them again, on purpose, from the failure's message.
struct lone_boss_run {
    const char* name;
    const char* (*write_pack)(const char* path);
    std::string (*script)(size_t frames);
    size_t frames;
    uint64_t board_digest, video_digest, sound_digest;
};
const lone_boss_run lone_boss_runs[] = {
    {"boss_0221c2", write_stage_3_boss_0221c2_pack, shortened_campaign_script, campaign_boss_0221c2_run_frames,
     0xE0536C60EE6C88BE, 0xD56300C5A9B09896, 0x55A3B15B0BDB55DB},
    {"boss_0291b8", write_stage_5_boss_0291b8_pack, shortened_campaign_script, campaign_boss_0291b8_run_frames,
     0xC067AB98074071AD, 0x9EE45432C44E0C93, 0x29B384F67B6EC236},
    {"boss_0291b8_beaten", write_stage_5_boss_0291b8_beaten_pack, shortened_campaign_script,
     campaign_boss_0291b8_beaten_run_frames, 0xF4CE6313991BF78B, 0x2D6330AD57A467A1, 0x7D51563A02DF013D},
    {"last_boss_fight", write_campaign_last_boss_fight_pack, campaign_last_boss_fight_script,
     campaign_last_boss_fight_run_frames, 0xC2231DC0EB7215A4, 0x756AB68DDD404B00, 0xC2B02C364B480788},
    {"boss_02194a_striking", write_stage_4_boss_02194a_striking_pack, shortened_campaign_script,
     campaign_boss_02194a_striking_run_frames, 0x72F0B9B231D9BBD3, 0x311D35E5DC3CAE16, 0xF3E1DBA9293E3A60},
    {"boss_02194a_continue", write_stage_4_boss_02194a_continue_pack, continue_script,
     stage_4_boss_02194a_continue_frames, 0x7F3F1D66801EC86A, 0x705A8A8C9904A417, 0xB1DD562B2195E36D},
    {"last_boss_moves", write_last_boss_moves_pack, last_boss_moves_script, last_boss_moves_run_frames, 0x6668E9532BD00C25,
     0xA49E9D81C8A020E4, 0xCF12BAC989CA273B},
    {"cover_boss_shots", write_campaign_pack, cover_boss_shots_script, cover_boss_shots_run_frames, 0x79BCB955C2D9C600,
     0xBA1E53CE9F952E60, 0x21B293A40B7C774C},
};

// The runs' packs and scripts in one folder, NAME.assets and NAME.script.
struct lone_boss_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        const lone_boss_run& first = lone_boss_runs[0];
        write_run_files("lone_boss_program_runs", (std::string(first.name) + ".assets").c_str(), first.write_pack);
        for (const lone_boss_run& run : lone_boss_runs) {
            const std::string path = folder + "/" + run.name;
            write_text(path + ".script", run.script(run.frames));
            if (&run == &first)
                continue;
            const char* message = run.write_pack((path + ".assets").c_str());
            ASSERT_EQ(message, nullptr) << message;
        }
    }
};

// That the runs repeat is shown by the builds' runs of them
// (tools/compare_builds.sh), which must write the same files.
TEST_F(lone_boss_program_runs, the_arcade_edition_keeps_the_digests_of_their_fights_and_defeats)
{
    for (const lone_boss_run& run : lone_boss_runs) {
        SCOPED_TRACE(run.name);
        const std::string path = folder + "/" + run.name;
        const program_hashes hashes =
            hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, path + ".assets", path + ".script", folder, run.frames);
        expect_kept_digests(hashes, run.board_digest, run.video_digest, run.sound_digest);
    }
}

} // namespace
