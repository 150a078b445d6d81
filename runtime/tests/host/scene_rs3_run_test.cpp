// The riders' automatic sequences beside the stage's scene objects, in play:
// the variants of scene_rs3.h played in this process under a frame probe,
// with both riders, the special object and the scene object read every
// frame; and the real program's kept runs of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/rider_state_frames.h"
#include "runtime/tests/host/scene_rs3.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_rs3_frames);
constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};

struct rider_state {
    uint8_t live, routine, state, kind_state;
    uint16_t status, contact;
    int16_t x, y;
};
struct object_state {
    uint32_t record;
    uint8_t type_state, signal;
    int16_t x;
};
struct frame_state : flow_bytes {
    rider_state riders[2];
    object_state special, scene; // script_pointer_106158, script_pointer_10615c
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

object_state read_object(uint32_t pointer)
{
    const uint32_t a = read_work_long(pointer);
    if (a < 0x180000 || a >= 0x188000)
        return {a, 0, 0, 0};
    return {a, read_sprite_byte(a + object_field::type_state), read_sprite_byte(a + 0x42),
            int16_t(read_sprite_word(a + object_field::x))};
}

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    for (int n = 0; n < 2; ++n) {
        const uint32_t m = player_heads[n];
        s.riders[n] = {read_sprite_byte(m + object_field::status), read_sprite_byte(m + 0x31),
                       read_sprite_byte(m + 0x35),                 read_sprite_byte(m + 0x80 + 0x4D),
                       read_sprite_word(m + 0x22),                 read_sprite_word(m + 0x24),
                       int16_t(read_sprite_word(m + object_field::x)),
                       int16_t(read_sprite_word(m + object_field::y))};
    }
    s.special = read_object(script_pointer_106158);
    s.scene = read_object(script_pointer_10615c);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d.%d p%d.%d st%d", f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage);
    for (const rider_state& r : s.riders)
        std::printf(" | %d r%d s%d k%d S%04X C%04X x%d y%d", r.live, r.routine, r.state, r.kind_state, r.status,
                    r.contact, r.x, r.y);
    std::printf(" | S %06X t%d g%d x%d | Q %06X t%d g%d x%d\n", s.special.record, s.special.type_state,
                s.special.signal, s.special.x, s.scene.record, s.scene.type_state, s.scene.signal, s.scene.x);
}

struct scene_rs3_run : probe_folder_suite<run_record, &record> {
    static void SetUpTestSuite() { open_suite("scene_rs3_run"); }
    static testing::AssertionResult play(const synthetic_program& program)
    {
        return play_traced(program, scene_rs3_script(), max_frames, on_frame, &script, "DUSTMOOR_SCENE_RS3_TRACE",
                           print_frame);
    }
};

// The automatic states rider `n` went through, in order, each once per stay.
std::vector<int> auto_states(int n)
{
    std::vector<int> states;
    int last = -1;
    for (int f = 1; f <= record->frames; ++f) {
        const rider_state& r = record->states[f].riders[n];
        const int now = r.live && r.routine == 5 ? r.state : -1;
        if (now != last && now >= 0)
            states.push_back(now);
        last = now;
    }
    return states;
}

int first_in_state(int n, int state, int from = 1) { return first_in_state(*record, n, state, from); }
int first_out_of_state(int n, int state, int from) { return first_out_of_state(*record, n, state, from); }

TEST_F(scene_rs3_run, the_riders_act_beside_the_special_object_and_take_the_scene_object_as_carrier)
{
    ASSERT_TRUE(play(scene_rs3_act_program()));
    // The special object goes through its states as the riders signal it:
    // waiting (3), its animation (4), waiting again (5), then on twice.
    std::vector<int> special;
    for (int f = 1; f <= record->frames; ++f) {
        const object_state& o = record->states[f].special;
        if (o.record != 0 && (special.empty() || special.back() != o.type_state))
            special.push_back(o.type_state);
    }
    EXPECT_TRUE(starts_with(special, {1, 2, 3, 4, 5, 6, 7})) << testing::PrintToString(special);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<int> states = auto_states(n);
        // The walk to the special object and the act, the walk to the scene
        // object, the carrier's wait, the fall and its landing, and back to
        // the scene object.
        EXPECT_TRUE(starts_with(states, {46, 47, 48, 49, 50, 51, 52, 27, 28, 37, 38, 43, 44, 28, 37}))
            << testing::PrintToString(states);
        // The act stands beside the object, 8 left of it and 16 up; its
        // repeat waits for the object's state 5.
        const int acting = first_in_state(n, 48);
        ASSERT_NE(acting, 0);
        const frame_state& a = record->states[acting];
        EXPECT_EQ(a.riders[n].x, a.special.x - 8);
        EXPECT_EQ(a.riders[n].y, 80);
        const int repeated = first_out_of_state(n, 50, first_in_state(n, 50));
        ASSERT_NE(repeated, 0);
        EXPECT_EQ(record->states[repeated - 1].special.type_state, 4);
        EXPECT_EQ(record->states[repeated].special.type_state, 5);
        // The carrier is taken within reach of the scene object.
        const int taken = first_in_state(n, 37);
        ASSERT_NE(taken, 0);
        const frame_state& t = record->states[taken];
        EXPECT_LT(std::abs(t.scene.x - t.riders[n].x), 33);
    }
}

TEST_F(scene_rs3_run, the_riders_take_the_scene_object_as_carrier_and_leave_it_back_under_control_each_pass)
{
    ASSERT_TRUE(play(scene_rs3_carrier_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // Each pass from the hand-over to the hand-back to control.
        std::vector<std::vector<int>> passes;
        bool in_pass = false;
        for (int f = 1; f <= record->frames; ++f) {
            const rider_state& r = record->states[f].riders[n];
            if (r.routine != 5) {
                in_pass = false;
                continue;
            }
            if (!in_pass)
                passes.emplace_back();
            in_pass = true;
            if (passes.back().empty() || passes.back().back() != r.state)
                passes.back().push_back(r.state);
        }
        ASSERT_GE(passes.size(), 5u);
        // The first walks to the object (46, 47); the later ones start
        // within reach and take it at once.
        EXPECT_EQ(passes[0].back(), 38);
        // (The last pass may be cut short by the run's end.)
        passes.pop_back();
        for (const std::vector<int>& pass : passes) {
            const std::vector<int> walked = {46, 47, 37, 38}, near = {46, 37, 38}, start = {45, 46, 37, 38};
            EXPECT_TRUE(pass == walked || pass == near || pass == start) << testing::PrintToString(pass);
        }
    }
}

TEST_F(scene_rs3_run, under_the_held_camera_the_riders_enter_at_their_start_points_and_walk_to_the_goals)
{
    ASSERT_TRUE(play(scene_rs3_walk_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<int> states = auto_states(n);
        EXPECT_TRUE(starts_with(states, {45, 21, 22, 46, 47, 22, 46})) << testing::PrintToString(states);
        // Placed at the kind's start point (the campaign's stage 3 places,
        // 32 apart from x 168, at y 48) and steered down to the goal's
        // height, 96.
        const int steered = first_in_state(n, 21);
        ASSERT_NE(steered, 0);
        EXPECT_LT(record->states[steered].riders[n].y, 60);
        const int arrived = first_in_state(n, 22);
        ASSERT_NE(arrived, 0);
        EXPECT_EQ(record->states[arrived].riders[n].y, 96);
        // The walk of 47 ends at stage 0's goal x of the rider's kind.
        const int walked = first_out_of_state(n, 47, first_in_state(n, 47));
        ASSERT_NE(walked, 0);
        EXPECT_LE(std::abs(record->states[walked].riders[n].x - (300 + 12 * n)), 3);
    }
}

TEST_F(scene_rs3_run, the_riders_walk_to_x_320_then_to_their_kinds_goal_standing_at_each_and_take_control_again)
{
    ASSERT_TRUE(play(scene_rs3_goal_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<int> states = auto_states(n);
        ASSERT_GE(states.size(), 15u);
        for (size_t k = 0; k + 5 <= states.size(); k += 5)
            EXPECT_EQ(std::vector<int>(states.begin() + long(k), states.begin() + long(k) + 5),
                      (std::vector<int>{46, 47, 48, 49, 50}));
        // Each stand is 20 up from the floor: at x 320 (within the target
        // test's reach), then at the goal x of the rider's kind (200 + 16 a
        // kind).
        const int at_320 = first_in_state(n, 47);
        ASSERT_NE(at_320, 0);
        EXPECT_LE(std::abs(record->states[at_320].riders[n].x - 320), 2);
        EXPECT_EQ(record->states[at_320].riders[n].y, 76);
        const int at_goal = first_in_state(n, 50);
        ASSERT_NE(at_goal, 0);
        EXPECT_EQ(record->states[at_goal].riders[n].x, 200 + 16 * n);
        EXPECT_EQ(record->states[at_goal].riders[n].y, 76);
        // Control again after the countdown, on the floor.
        const int back = first_out_of_state(n, 50, at_goal);
        ASSERT_NE(back, 0);
        EXPECT_EQ(record->states[back].riders[n].routine, 3);
    }
}

// ---- The real program's kept runs of the scenes ----

// Each kept run, with the digests of the arcade edition's hash files. A
// change to a run's behaviour changes them: record them again, on purpose,
// from the failure's message.
const kept_pack_run scene_runs[] = {
    {"act", write_scene_rs3_act_pack, 0x8E17E2C165B94DEC, 0x328A9F00AAAEEE8D, 0x5FC22EEAA29A8157},
    {"carrier", write_scene_rs3_carrier_pack, 0xC3BE6733EAFD29ED, 0x328A9F00AAAEEE8D, 0xA9F4F20F9B103C95},
    {"goal", write_scene_rs3_goal_pack, 0x81A1EB436AE370BB, 0x328A9F00AAAEEE8D, 0xE03D542DBFC938BD},
    {"walk", write_scene_rs3_walk_pack, 0x8BD4CF80465DC5B6, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
};

struct scene_rs3_sequence_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_pack_runs("scene_rs3_sequence_program_runs", scene_runs, std::size(scene_runs),
                        {"rs3.script", scene_rs3_script()});
    }
};

// That the runs repeat is shown by the builds' runs of them
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_rs3_sequence_program_runs, the_arcade_edition_keeps_the_digests_of_the_scenes)
{
    expect_pack_runs_kept(DUSTMOOR_ARCADE_PROGRAM, scene_runs, std::size(scene_runs), "rs3.script",
                          scene_rs3_frames);
}

} // namespace
