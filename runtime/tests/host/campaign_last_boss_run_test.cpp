// The campaign's last boss in play: the two-player campaign played in a
// child process under a frame probe, from power-on to the end of stage 7,
// with the boss's head read every frame: the modes its fight reaches in
// order, the barrier piece's fall that sends it down from the raised floor,
// its knock-down and recovery, its final defeat with the game flow's steps
// and the stage end; and its longer fight of the kept run
// (campaign_last_boss_fight_program and its script), with the riders'
// positions and their shots nearest the boss in the trace for scripting it;
// and that fight with a step in the floor and the aim's angles
// (last_boss_moves_program and its script): the hops, the raised floor's
// choice beside a rider and the aimed attack's second shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
#include "runtime/tests/host/scene_last_boss_moves.h"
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
    uint8_t wait_74, wait_32, shot_side;
    int16_t box_x, box_y;
};
struct rider_state {
    uint8_t status, floor_bits, stance;
    int16_t x, y;
};
struct frame_state : flow_bytes {
    boss_state boss;
    bool barrier;
    uint8_t victory, players_held;
    rider_state riders[2];
    int shots;
    int16_t shot_dx, shot_dy;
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
                  read_sprite_word(r + object_field::y),
                  read_sprite_byte(r + object_field::countdown_74),
                  read_sprite_byte(r + object_field::countdown_32),
                  read_sprite_byte(r + 0x40),
                  int16_t(read_sprite_word(r + object_field::box_x)),
                  int16_t(read_sprite_word(r + object_field::box_y))};
    }
    for (uint32_t n = 0; n < 2; ++n) {
        const uint32_t p = 0x181C80 + 0x300 * n;
        s.riders[n] = {read_sprite_byte(p + object_field::status), read_sprite_byte(p + 0x03),
                       read_sprite_byte(p + 0x23), int16_t(read_sprite_word(p + object_field::x)),
                       int16_t(read_sprite_word(p + object_field::y))};
    }
    s.shots = 0;
    s.shot_dx = s.shot_dy = 9999;
    for (uint32_t r = 0x182880; r < 0x183880; r += 0x80) {
        if (read_sprite_byte(r + object_field::status) == 0)
            continue;
        ++s.shots;
        const int16_t dx = int16_t(read_sprite_word(r + object_field::x) - s.boss.box_x);
        const int16_t dy = int16_t(read_sprite_word(r + object_field::y) - s.boss.box_y);
        if (std::abs(dx) + std::abs(dy) < std::abs(s.shot_dx) + std::abs(s.shot_dy)) {
            s.shot_dx = dx;
            s.shot_dy = dy;
        }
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
    std::printf("%6d m%d.%d p%d.%d st%d v%d held%d barrier %d boss %d m%d s%d t%d hp%d x%d y%d f%02x ph%d c%02x l%d"
                " w%d/%d sd%d box%d,%d | r1 %02x %02x %02x %d,%d r2 %02x %02x %02x %d,%d | shots %d %d,%d\n",
                f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage, s.victory, s.players_held, s.barrier, b.live,
                b.mode, b.state, b.type_state, b.hit_points, b.x, b.y, b.floor_bits, b.phase, b.contact,
                b.second_life, b.wait_74, b.wait_32, b.shot_side, b.box_x, b.box_y, s.riders[0].status,
                s.riders[0].floor_bits, s.riders[0].stance, s.riders[0].x, s.riders[0].y, s.riders[1].status,
                s.riders[1].floor_bits, s.riders[1].stance, s.riders[1].x, s.riders[1].y, s.shots, s.shot_dx,
                s.shot_dy);
}

// Plays `script_text` on `program` in a child process under the probe, up
// to stage 7's end; whether every frame ran.
testing::AssertionResult play(const std::string& folder, const synthetic_program& program,
                              const std::string& script_text)
{
    return play_boss_probe(record, folder, program, script_text, max_frames, &script, on_frame, print_frame);
}

struct campaign_last_boss_run : campaign_boss_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        campaign_boss_suite<run_record, &record>::SetUpTestSuite();
        went = play(folder, campaign_program(), campaign_script());
    }
    static inline testing::AssertionResult went = testing::AssertionSuccess();
};

// The longer fight of the kept run.
struct campaign_last_boss_fight_run : campaign_boss_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        campaign_boss_suite<run_record, &record>::SetUpTestSuite();
        went = play(folder, campaign_last_boss_fight_program(), campaign_last_boss_fight_script(max_frames));
    }
    static inline testing::AssertionResult went = testing::AssertionSuccess();
};

// The fight with a step in the floor and the aim's angles.
struct last_boss_moves_run : campaign_boss_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        campaign_boss_suite<run_record, &record>::SetUpTestSuite();
        went = play(folder, last_boss_moves_program(), last_boss_moves_script(max_frames));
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

// With more hit points and a rider that crouches beside it on the floor, the
// fight goes on into the aimed attack, the walk to the centre and, after
// the drop, a second climb, whose raised floor's choices (the ground ahead
// looked at, the aimed attack at a rider on the raised floor whose shot is
// near) start walks and the aimed attack there.
TEST_F(campaign_last_boss_fight_run, the_longer_fight_reaches_the_aimed_attack_the_walk_to_the_centre_and_the_raised_floors_choices)
{
    ASSERT_TRUE(went);
    ASSERT_TRUE(at_stage_end(record->states[record->frames])) << "stage 7's end not reached";
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    EXPECT_EQ(modes_in_order(steps), (std::vector<int>{0, 1, 2, 4, 8, 10, 9, 11, 14, 13, 3, 12}));
    // The walk to the centre leaves its band into the climb.
    const int centre_walk = first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.mode == 14; });
    ASSERT_NE(centre_walk, 0);
    EXPECT_EQ(states_of_stay(centre_walk, 14), (std::vector<int>{0, 1}));
    EXPECT_EQ(states[first_frame(centre_walk, [](const frame_state& s) { return s.boss.mode != 14; })].boss.mode, 8);
    // On the raised floor once it has dropped (phase 2): the look at the
    // ground ahead (state 1), which finds floor and starts a walk.
    const int looked = first_frame(1, [](const frame_state& s) {
        return s.boss.live && s.boss.mode == 1 && s.boss.state == 1 && (s.boss.floor_bits & raised_floor) != 0 &&
               s.boss.phase == 2;
    });
    ASSERT_NE(looked, 0);
    EXPECT_EQ(states[looked + 1].boss.mode, 4);
    // The aimed attack chosen in mode 1 on the raised floor: its set-up,
    // the wait, the first shot and its animation, the second wait.
    const int aimed = first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.mode == 3; });
    ASSERT_NE(aimed, 0);
    EXPECT_EQ(states[aimed - 1].boss.mode, 1);
    EXPECT_NE(states[aimed].boss.floor_bits & raised_floor, 0);
    EXPECT_EQ(first_of(states_of_stay(aimed, 3), 6), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// With a step in the floor and the aim's angles, and the first rider
// crouching longer: the boss's timed walks on the floor into the step turn
// into hops that land beyond it; on the raised floor a rider beside it
// makes it choose again (a walk); and its aimed attack at the rider level
// with it on the raised floor goes on to the second shot and its
// animation.
TEST_F(last_boss_moves_run, the_boss_hops_off_the_floors_step_chooses_again_near_a_rider_and_fires_the_aimed_attacks_second_shot)
{
    ASSERT_TRUE(went);
    ASSERT_TRUE(at_stage_end(record->states[record->frames])) << "stage 7's end not reached";
    const frame_state* states = record->states;
    EXPECT_EQ(modes_in_order(boss_steps()), (std::vector<int>{0, 1, 2, 8, 10, 9, 4, 6, 11, 13, 3, 12}));

    // Each hop starts from a timed walk on the floor and lands (mode 10).
    int hops = 0;
    for (int f = 2; f <= record->frames; ++f) {
        if (states[f].boss.mode != 6 || states[f - 1].boss.mode == 6)
            continue;
        ++hops;
        EXPECT_EQ(states[f - 1].boss.mode, 4) << "frame " << f;
        EXPECT_EQ(states[f - 1].boss.floor_bits & raised_floor, 0) << "frame " << f;
        EXPECT_EQ(states_of_stay(f, 6), (std::vector<int>{0, 1, 2})) << "frame " << f;
        EXPECT_EQ(states[first_frame(f, [](const frame_state& s) { return s.boss.mode != 6; })].boss.mode, 10);
    }
    EXPECT_EQ(hops, 2);

    // On the raised floor, after the drop, a rider within 40 pixels: the
    // choice leaves mode 1 at once for a walk or a drop.
    const int near = first_frame(1, [](const frame_state& s) {
        if (!s.boss.live || s.boss.mode != 1 || s.boss.state != 0 || (s.boss.floor_bits & raised_floor) == 0 ||
            s.boss.phase != 2)
            return false;
        for (const rider_state& r : s.riders)
            if (r.status != 0 && std::abs(r.x - int(s.boss.x)) < 40 && std::abs(r.y - int(s.boss.y)) < 40)
                return true;
        return false;
    });
    ASSERT_NE(near, 0);
    const int chosen = states[near + 1].boss.mode;
    EXPECT_TRUE(chosen == 4 || chosen == 9) << chosen;

    // The aimed attack on the raised floor: both waits, both shots and the
    // second shot's animation.
    const int aimed = first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.mode == 3; });
    ASSERT_NE(aimed, 0);
    EXPECT_NE(states[aimed].boss.floor_bits & raised_floor, 0);
    EXPECT_EQ(states_of_stay(aimed, 3), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

} // namespace
