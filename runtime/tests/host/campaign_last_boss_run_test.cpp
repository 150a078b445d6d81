// The campaign's last boss in play: the two-player campaign played in a
// child process under a frame probe, from power-on to the end of stage 7,
// with the boss's head read every frame: the modes its fight reaches in
// order, the barrier piece's fall that sends it down from the raised floor,
// its knock-down and recovery, its final defeat with the game flow's steps
// and the stage end.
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
#include "runtime/tests/host/campaign_last_boss.h"
#include "tests/support/object_data.h"
#include "tests/support/test_files.h"

namespace {

// Up to the end of stage 7.
constexpr int max_frames = 26000;
constexpr uint32_t first_record = 0x180000, records = 64;

struct boss_state {
    bool live;
    uint8_t mode, state, type_state, floor_bits, phase, contact, second_life;
    uint16_t hit_points, x, y;
};
struct frame_state : flow_bytes {
    boss_state boss;
    bool barrier;
    uint8_t victory, players_held;
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

// Whether a frame's flow has left stage 7's play for its stage end.
bool at_stage_end(const flow_bytes& s) { return s.stage == campaign_last_boss_stage && s.phase == 5; }

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.victory = read_work_byte(scene_event_105830);
    s.players_held = read_work_byte(join_hold_1061a2);
    s.boss = {};
    s.barrier = false;
    for (uint32_t k = 0; k < records; ++k) {
        const uint32_t r = first_record + 0x80 * k;
        if (read_sprite_byte(r + object_field::status) == 0)
            continue;
        const uint8_t type = read_sprite_byte(r + object_field::type);
        s.barrier |= type == campaign_last_boss_barrier_type;
        if (type != campaign_last_boss_type || s.boss.live)
            continue;
        s.boss = {true,
                  read_sprite_byte(r + object_field::mode),
                  read_sprite_byte(r + object_field::state),
                  read_sprite_byte(r + object_field::type_state),
                  read_sprite_byte(r + 0x03),
                  read_sprite_byte(r + 0x41),
                  read_sprite_byte(r + object_field::contact),
                  read_sprite_byte(r + 0x80 + 0x43),
                  read_sprite_word(r + object_field::hit_points),
                  read_sprite_word(r + object_field::x),
                  read_sprite_word(r + object_field::y)};
    }
    record->frames = frame;
    if (at_stage_end(s))
        boot_probe.done = true;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    const boss_state& b = s.boss;
    std::printf("%6d m%d.%d p%d.%d st%d v%d held%d barrier %d boss %d m%d s%d t%d hp%d x%d y%d f%02x ph%d c%02x l%d\n",
                f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage, s.victory, s.players_held, s.barrier, b.live,
                b.mode, b.state, b.type_state, b.hit_points, b.x, b.y, b.floor_bits, b.phase, b.contact,
                b.second_life);
}

struct campaign_last_boss_run : campaign_boss_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        campaign_boss_suite<run_record, &record>::SetUpTestSuite();
        record->frames = 0;
        record->halted = false;
        child_result result = run_in_child([&] {
            char message[256];
            write_text(folder + "/campaign.script", campaign_script());
            script = read_script((folder + "/campaign.script").c_str(), message, sizeof message);
            record->halted = run_watched_boot(campaign_program(), max_frames, on_frame, script ? nullptr : message);
        });
        print_traced_frames("DUSTMOOR_CAMPAIGN_BOSS_TRACE", record->frames, print_frame);
        went = ran_every_frame(result, record->halted, record->frames, record->frames);
    }
    static inline testing::AssertionResult went = testing::AssertionSuccess();
};

step_list boss_steps()
{
    return recorded_boss_steps(record, [](const frame_state& s) -> const boss_state& { return s.boss; });
}

int first_frame(int from, bool (*test)(const frame_state&)) { return first_recorded_frame(record, from, test); }

// The modes in the order the fight first reaches them.
std::vector<int> modes_in_order(const step_list& steps)
{
    std::vector<int> modes;
    for (const auto& [mode, state] : steps)
        if (std::find(modes.begin(), modes.end(), mode) == modes.end())
            modes.push_back(mode);
    return modes;
}

// The states that mode `mode` went through from frame `from` on until it
// left the mode, each once per stay.
std::vector<int> states_of_stay(int from, int mode)
{
    std::vector<int> states;
    for (int f = from; f <= record->frames && record->states[f].boss.mode == mode; ++f)
        if (states.empty() || states.back() != record->states[f].boss.state)
            states.push_back(record->states[f].boss.state);
    return states;
}

constexpr uint8_t hittable = 0x40, raised_floor = 0x20;

TEST_F(campaign_last_boss_run, the_last_boss_fights_on_both_floors_is_knocked_down_gets_up_falls_and_ends_the_stage)
{
    ASSERT_TRUE(went);
    ASSERT_TRUE(at_stage_end(record->states[record->frames])) << "stage 7's end not reached";
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    ASSERT_FALSE(steps.empty()) << "the boss never came in";

    // The entrance: its nine states in order, then mode 1; the boss cannot
    // be struck until its landing.
    const step_list entrance = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {1, 0}};
    EXPECT_EQ(first_of(steps, entrance.size()), entrance);
    const int landed = first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.mode == 1; });
    ASSERT_NE(landed, 0);
    EXPECT_EQ(states[landed - 1].boss.contact & hittable, 0);
    EXPECT_NE(states[landed].boss.contact & hittable, 0);

    // The fight's modes in the order it first reaches them: the volley, the
    // timed walk, the climb onto the raised floor and its landing, the drop,
    // mode 11, the knock-down and the final defeat. (With these hit points
    // the second life falls before the jump, mode 5, and the walk to the
    // centre, mode 14.)
    EXPECT_EQ(modes_in_order(steps), (std::vector<int>{0, 1, 2, 4, 8, 10, 9, 11, 13, 12}));

    // The climb ends on the raised floor, the drop's landing below it.
    const int climbed = first_frame(landed, [](const frame_state& s) { return s.boss.mode == 8; });
    ASSERT_NE(climbed, 0);
    EXPECT_EQ(states_of_stay(climbed, 8), (std::vector<int>{0, 1, 2, 3, 4}));
    const int on_raised = first_frame(climbed, [](const frame_state& s) { return s.boss.mode == 2; });
    ASSERT_NE(on_raised, 0);
    EXPECT_NE(states[on_raised].boss.floor_bits & raised_floor, 0);
    // The barrier piece's fall has told the boss to leave the raised floor
    // (phase 1) before its first drop, which moves the phase on to 2.
    const int told = first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.phase == 1; });
    ASSERT_NE(told, 0);
    EXPECT_TRUE(states[told].barrier) << "the barrier piece is still falling";
    EXPECT_EQ(states[told - 1].boss.phase, 0);
    const int dropped = first_frame(climbed, [](const frame_state& s) { return s.boss.mode == 9; });
    ASSERT_NE(dropped, 0);
    EXPECT_LT(told, dropped);
    EXPECT_EQ(states_of_stay(dropped, 9), (std::vector<int>{0, 1, 2}));
    const int after_drop = first_frame(dropped, [](const frame_state& s) { return s.boss.mode == 2; });
    ASSERT_NE(after_drop, 0);
    EXPECT_EQ(states[after_drop].boss.floor_bits & raised_floor, 0);
    EXPECT_EQ(states[after_drop].boss.phase, 2);

    // The knock-down: its four states unhittable, the game flow left as it
    // is; then mode 1 with the hit points back, the second life marked and
    // type state 2.
    const int knocked = first_frame(landed, [](const frame_state& s) { return s.boss.mode == 13; });
    ASSERT_NE(knocked, 0);
    EXPECT_EQ(states_of_stay(knocked, 13), (std::vector<int>{1, 2, 3}));
    const int up = first_frame(knocked, [](const frame_state& s) { return s.boss.mode != 13; });
    ASSERT_NE(up, 0);
    for (int f = knocked; f < up; ++f) {
        ASSERT_EQ(states[f].boss.contact & hittable, 0) << "frame " << f;
        ASSERT_EQ(states[f].phase_step, 0) << "frame " << f;
    }
    EXPECT_EQ(states[up].boss.mode, 1);
    EXPECT_EQ(states[up].boss.hit_points, campaign_last_boss_hit_points);
    EXPECT_EQ(states[up].boss.second_life, 1);
    EXPECT_EQ(states[up].boss.type_state, 2);

    // The final defeat: the kill's flow step, the scene's states in order,
    // the players held from the riders' reset to the scene's end, the victory
    // flag at its end and the flow's second step 24 frames later; the stage
    // end follows.
    const int killed = first_frame(up, [](const frame_state& s) { return s.boss.mode == 12; });
    ASSERT_NE(killed, 0);
    EXPECT_EQ(states[killed - 1].phase_step, 0);
    EXPECT_GE(states[killed].phase_step, 1);
    EXPECT_EQ(states[killed].boss.type_state, 254);
    EXPECT_EQ(states_of_stay(killed, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const int held = first_frame(killed, [](const frame_state& s) { return s.boss.state == 2; });
    const int shown = first_frame(killed, [](const frame_state& s) { return s.boss.state == 7; });
    const int idle = first_frame(killed, [](const frame_state& s) { return s.boss.state == 8; });
    ASSERT_NE(held, 0);
    ASSERT_NE(shown, 0);
    ASSERT_NE(idle, 0);
    for (int f = held; f < shown; ++f)
        ASSERT_EQ(states[f].players_held, 1) << "frame " << f;
    EXPECT_EQ(states[shown].players_held, 0);
    EXPECT_EQ(states[shown - 1].victory, 0);
    EXPECT_NE(states[shown].victory, 0);
    EXPECT_EQ(idle - shown, 24);
    EXPECT_EQ(states[idle].phase_step, states[idle - 1].phase_step + 1);
}

} // namespace
