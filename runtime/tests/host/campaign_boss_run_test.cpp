// The campaign's bosses in play: the two-player campaign played in this
// process under a frame probe, from power-on to the stage after the boss's,
// with the boss's head read every frame: the modes and states its fight
// reaches in order, its defeat, the game flow's steps it takes and the
// stage end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_boss_probe.h"
#include "runtime/tests/host/campaign_bosses.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/test_files.h"

namespace {

// Up to the stage after the boss's stage; far fewer frames are needed.
constexpr int max_frames = 12000;
// The boss's chain is taken in slot group 0's records.
constexpr uint32_t first_record = 0x180000, records = 64;

struct boss_state {
    bool live;
    uint8_t mode, state, type_state;
    uint16_t hit_points;
};
// Up to two bosses a stage, by their types.
struct frame_state : flow_bytes {
    boss_state boss[2];
    uint8_t scene_event;
    uint8_t shooters; // the stage's shooters live
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;
uint8_t probed_types[2] = {};
uint8_t stop_at_stage = 0;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.scene_event = read_work_byte(scene_event_105830);
    s.shooters = 0;
    for (uint32_t k = 0; k < records; ++k) {
        const uint32_t r = first_record + 0x80 * k;
        if (read_sprite_byte(r + object_field::status) != 0 && read_sprite_byte(r + object_field::type) == stage_shooter_type)
            ++s.shooters;
    }
    for (uint32_t n = 0; n < 2; ++n) {
        s.boss[n] = {};
        for (uint32_t k = 0; k < records && probed_types[n] != 0; ++k) {
            const uint32_t r = first_record + 0x80 * k;
            if (read_sprite_byte(r + object_field::status) == 0 ||
                read_sprite_byte(r + object_field::type) != probed_types[n])
                continue;
            s.boss[n] = {true, read_sprite_byte(r + object_field::mode), read_sprite_byte(r + object_field::state),
                         read_sprite_byte(r + object_field::type_state),
                         read_sprite_word(r + object_field::hit_points)};
            break;
        }
    }
    record->frames = frame;
    // Done once the next stage's title shows.
    if (at_stage_title(s, stop_at_stage))
        boot_probe.done = true;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%6d m%d.%d p%d.%d st%d e%d", f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage, s.scene_event);
    for (const boss_state& b : s.boss)
        std::printf(" boss %d m%d s%d t%d hp%d", b.live, b.mode, b.state, b.type_state, b.hit_points);
    std::printf("\n");
}

struct campaign_boss_run : campaign_boss_suite<run_record, &record> {
    // Plays the campaign until stage `stage` + 1's title, probing the heads
    // of the types (a second type of 0: none); whether the run went on to it
    // without a stop.
    static testing::AssertionResult play(uint32_t stage, uint8_t type, uint8_t second_type = 0)
    {
        probed_types[0] = type;
        probed_types[1] = second_type;
        stop_at_stage = uint8_t(stage + 1);
        return play_campaign_to_title(record, folder, max_frames, stop_at_stage, &script, on_frame, print_frame);
    }
};

// The (mode, state) pairs boss n's head went through, in order, each once
// per stay.
step_list boss_steps(uint32_t n = 0)
{
    return recorded_boss_steps(record, [n](const frame_state& s) -> const boss_state& { return s.boss[n]; });
}

int first_frame(int from, bool (*test)(const frame_state&)) { return first_recorded_frame(record, from, test); }

TEST_F(campaign_boss_run, the_boss_of_stage_1_comes_in_fires_its_series_dies_in_its_last_series_and_ends_the_stage)
{
    ASSERT_TRUE(play(campaign_boss_022fa8_stage, campaign_boss_022fa8_type));
    const frame_state* states = record->states;
    // The states as frames end (a set-up state 0 passes within its frame):
    // the entrance's countdowns and wait, then the attack, then the death.
    const step_list steps = boss_steps();
    EXPECT_EQ(first_of(steps, 5), (step_list{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
    std::vector<int> attack_states, death_states;
    for (const auto& [mode, state] : steps) {
        if (mode == 1)
            attack_states.push_back(state);
        if (mode == 2)
            death_states.push_back(state);
    }
    // Every series: the aim, the first shot with more to come (4), the next
    // shot allowed (2), the last shot (3) and the re-arming (0); more than
    // one series before the defeat.
    EXPECT_EQ(first_of(attack_states, 12), (std::vector<int>{0, 1, 2, 4, 2, 3, 0, 1, 2, 4, 2, 3}));
    // One series of eight in the death: seven shots with more to come (9),
    // then the last (8, 10), then the wait and the rest. The death comes in
    // the frame after one of the boss's attack shots, and its first report
    // takes that shot's mark (+0x39 bit 0) for a shot of its own with more
    // to come: one more 9 before the eight.
    const std::vector<int> death = {1, 2, 3, 4, 5, 6, 7, 9, 6, 7, 9, 6, 7, 9, 6, 7, 9, 6, 7, 9, 6, 7, 9, 6, 7, 9,
                                    6, 7, 9, 6, 7, 8, 10, 11, 12};
    EXPECT_EQ(death_states, death);

    // The defeat: its mode 2 comes with the kill's flow step; the victory
    // flag, then the resting state with the second flow step, and the stage
    // ends after it.
    const int killed = first_frame(1, [](const frame_state& s) { return s.boss[0].live && s.boss[0].mode == 2; });
    ASSERT_NE(killed, 0);
    EXPECT_EQ(states[killed].stage, campaign_boss_022fa8_stage);
    EXPECT_EQ(states[killed - 1].phase, 4);
    EXPECT_EQ(states[killed - 1].phase_step, 0);
    EXPECT_EQ(states[killed].phase_step, 1);
    EXPECT_EQ(states[killed].boss[0].type_state, 254);
    const int victory = first_frame(killed, [](const frame_state& s) { return s.scene_event != 0; });
    const int resting = first_frame(killed, [](const frame_state& s) { return s.boss[0].live && s.boss[0].state == 12; });
    ASSERT_NE(victory, 0);
    ASSERT_NE(resting, 0);
    EXPECT_LT(victory, resting);
    EXPECT_EQ(states[resting - 1].boss[0].state, 11);
    EXPECT_EQ(states[resting].phase_step, states[resting - 1].phase_step + 1);
    const int end = first_frame(resting, [](const frame_state& s) { return s.phase == 5; });
    ASSERT_NE(end, 0);
    EXPECT_EQ(states[end].stage, campaign_boss_022fa8_stage);
}

} // namespace

namespace {

TEST_F(campaign_boss_run, the_brothers_of_stage_2_come_in_together_bring_their_shooters_and_the_second_beaten_ends_the_stage)
{
    ASSERT_TRUE(play(campaign_brothers_stage, campaign_brother_types[0], campaign_brother_types[1]));
    const frame_state* states = record->states;
    // The entrance: the leading brother turns and raises the signal, the
    // waiting one sees it, turns, waits and lowers it; both fight from the
    // same frame on.
    const step_list leader = boss_steps(0), waiter = boss_steps(1);
    EXPECT_EQ(first_of(leader, 4), (step_list{{1, 1}, {1, 2}, {1, 3}, {2, 0}}));
    EXPECT_EQ(first_of(waiter, 5), (step_list{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 0}}));
    const int fighting = first_frame(1, [](const frame_state& s) { return s.boss[0].mode == 2; });
    ASSERT_NE(fighting, 0);
    EXPECT_EQ(states[fighting].boss[1].mode, 2);

    // The fight: each brother's delay, the rider check, its script and the
    // animation's end, again and again; every script brings a shooter.
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("brother " + std::to_string(n));
        std::vector<int> cycle;
        int scripts = 0;
        for (const auto& [mode, state] : boss_steps(n))
            if (mode == 2) {
                cycle.push_back(state);
                scripts += state == 3;
            }
        EXPECT_EQ(first_of(cycle, 8), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
        EXPECT_GE(scripts, 2);
    }
    int more_shooters = 0;
    for (int f = fighting; f <= record->frames; ++f)
        more_shooters += states[f].shooters > states[f - 1].shooters;
    EXPECT_GE(more_shooters, 2);

    // The first brother beaten (the waiting one here) leaves the flow and
    // rests; the second advances it at its kill, drops, runs its ending,
    // raises the victory flag and advances the flow once more; the stage
    // ends after it.
    const int first_down = first_frame(fighting, [](const frame_state& s) { return s.boss[1].mode == 3; });
    const int second_down = first_frame(fighting, [](const frame_state& s) { return s.boss[0].mode == 3; });
    ASSERT_NE(first_down, 0);
    ASSERT_NE(second_down, 0);
    ASSERT_LT(first_down, second_down);
    EXPECT_EQ(states[first_down].phase_step, 0);
    EXPECT_EQ(states[second_down - 1].phase_step, 0);
    EXPECT_EQ(states[second_down].phase_step, 1);
    std::vector<int> first_ending, last_ending;
    for (const auto& [mode, state] : waiter)
        if (mode == 3)
            first_ending.push_back(state);
    for (const auto& [mode, state] : leader)
        if (mode == 3)
            last_ending.push_back(state);
    EXPECT_EQ(first_ending, (std::vector<int>{1, 9}));
    EXPECT_EQ(last_ending, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    const int victory = first_frame(second_down, [](const frame_state& s) { return s.scene_event != 0; });
    const int resting = first_frame(second_down, [](const frame_state& s) { return s.boss[0].state == 8; });
    ASSERT_NE(victory, 0);
    ASSERT_NE(resting, 0);
    EXPECT_EQ(states[victory].boss[0].state, 7);
    EXPECT_EQ(resting - victory, 300);
    EXPECT_EQ(states[resting].phase_step, states[resting - 1].phase_step + 1);
    const int end = first_frame(resting, [](const frame_state& s) { return s.phase == 5; });
    ASSERT_NE(end, 0);
    EXPECT_EQ(states[end].stage, campaign_brothers_stage);
}

} // namespace
