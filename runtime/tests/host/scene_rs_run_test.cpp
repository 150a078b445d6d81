// The riders' scenes in play: the campaign's first stage played in this
// process under a frame probe with the riders' moves script, on the
// campaign's program and on its variants (on horseback; handed to the
// automatic sequences), with both riders read every frame; and the real
// program's kept runs of those scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <iterator>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/rider_sequence_passes.h"
#include "runtime/tests/host/scene_rs.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_rs_moves_frames);
constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};

struct rider_state {
    uint8_t live, routine, state, kind_state, action, upper_hold, body_hold;
    uint16_t status;
    int16_t x, y;
};
struct frame_state : flow_bytes {
    rider_state riders[2];
    uint8_t scroll_direction;
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.scroll_direction = read_work_byte(scroll_direction_104302);
    for (int n = 0; n < 2; ++n) {
        const uint32_t m = player_heads[n];
        s.riders[n] = {read_sprite_byte(m + object_field::status), read_sprite_byte(m + 0x31),
                       read_sprite_byte(m + 0x35),                 read_sprite_byte(m + 0x80 + 0x4D),
                       read_sprite_byte(m + 0x75), read_sprite_byte(m + 0x17), read_sprite_byte(m + 0x0A),
                       read_sprite_word(m + 0x22),                 int16_t(read_sprite_word(m + object_field::x)),
                       int16_t(read_sprite_word(m + object_field::y))};
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d.%d p%d.%d st%d d%02X", f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage,
                s.scroll_direction);
    for (const rider_state& r : s.riders)
        std::printf(" | %d r%d s%d k%d a%d h%d/%d S%04X x%d y%d", r.live, r.routine, r.state, r.kind_state, r.action, r.upper_hold, r.body_hold, r.status, r.x, r.y);
    std::printf("\n");
}

struct scene_rs_run : probe_folder_suite<run_record, &record> {
    static void SetUpTestSuite() { open_suite("scene_rs_run"); }
    // Plays the moves script on `program`; whether every frame ran.
    static testing::AssertionResult play(const synthetic_program& program)
    {
        return play_traced(program, scene_rs_moves_script(), max_frames, on_frame, &script, "DUSTMOOR_SCENE_RS_TRACE",
                           print_frame);
    }
};

// The (routine, state) pairs rider `n` went through while in play, in
// order, each once per stay.
std::vector<std::pair<int, int>> rider_steps(int n)
{
    std::vector<std::pair<int, int>> steps;
    for (int f = 1; f <= record->frames; ++f) {
        const rider_state& r = record->states[f].riders[n];
        if (r.live == 0)
            continue;
        const std::pair<int, int> now{r.routine, r.state};
        if (steps.empty() || steps.back() != now)
            steps.push_back(now);
    }
    return steps;
}

int count_step(const std::vector<std::pair<int, int>>& steps, std::pair<int, int> step)
{
    return int(std::count(steps.begin(), steps.end(), step));
}

// The longest stay of rider `n` in control state `state`, in frames.
int longest_stay(int n, int state)
{
    int longest = 0, run = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const rider_state& r = record->states[f].riders[n];
        run = r.live && r.routine == 3 && r.state == state ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(scene_rs_run, the_riders_walk_crouch_aim_and_jump_to_both_edges_and_land_each_time)
{
    ASSERT_TRUE(play(scene_rs_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const auto steps = rider_steps(n);
        // Every jump lands (state 3, or 31 behind a running action) and
        // hands back to the joystick; an aimed shot's action ends.
        EXPECT_GE(count_step(steps, {3, 2}), 10);
        EXPECT_EQ(count_step(steps, {3, 3}) + count_step(steps, {3, 31}), count_step(steps, {3, 2}) - (steps.back().second == 2));
        EXPECT_LT(longest_stay(n, 31), 60);
        int left = 1000, right = -1000;
        bool crouched = false;
        for (int f = 600; f <= record->frames; ++f) {
            const rider_state& r = record->states[f].riders[n];
            left = std::min(left, int(r.x));
            right = std::max(right, int(r.x));
            crouched = crouched || (r.routine == 3 && r.state == 0 && (r.status & 0x0001));
        }
        EXPECT_LE(left, 145);
        EXPECT_GE(right, 367);
        EXPECT_TRUE(crouched);
    }
}

TEST_F(scene_rs_run, on_horseback_the_riders_ride_in_take_control_jump_mounted_and_clear_the_stage)
{
    ASSERT_TRUE(play(scene_rs_horse_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const auto steps = rider_steps(n);
        ASSERT_GE(steps.size(), 3u);
        // The ride-in, the ride under control to the entry point, then the
        // control routine, mounted (status bit 3) all through stage 0.
        EXPECT_EQ(steps[0], (std::pair<int, int>{0, 0}));
        EXPECT_EQ(steps[1], (std::pair<int, int>{1, 0}));
        EXPECT_EQ(steps[2], (std::pair<int, int>{3, 0}));
        EXPECT_GE(count_step(steps, {3, 22}), 3);
        for (int f = 1; f <= record->frames; ++f) {
            const frame_state& s = record->states[f];
            if (s.riders[n].live && s.stage == 0) {
                ASSERT_TRUE(s.riders[n].status & 0x0008) << f;
            }
        }
    }
    // The stage is won and stage 1, whose entry is a walk-in, is played on
    // foot.
    int on_foot = 0;
    for (int f = 1; f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        if (s.stage == 1 && s.riders[0].live && s.riders[0].routine == 3 && !(s.riders[0].status & 0x0008)) {
            on_foot = f;
            break;
        }
    }
    EXPECT_NE(on_foot, 0);
}

TEST_F(scene_rs_run, the_scroll_turned_back_hands_the_idle_riders_to_their_sequence_and_back_again)
{
    ASSERT_TRUE(play(scene_rs_sequence_program()));
    int turned = 0;
    for (int f = 1; f <= record->frames && turned == 0; ++f)
        if (record->states[f].scroll_direction & 0x80)
            turned = f;
    ASSERT_NE(turned, 0);
    // Each pass of the sequence, from its hand-over to its hand-back.
    const std::vector<int> pass = {46, 48, 71, 78, 82, 83, 84, 85, 86};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // Under control until the scroll turns; then the sequence's states
        // in their order, back to control, and round again.
        for (int f = 1; f < turned; ++f)
            ASSERT_NE(record->states[f].riders[n].routine, 5) << f;
        const auto passes = sequence_passes(turned, record->frames, [n](int f) {
            const rider_state& r = record->states[f].riders[n];
            return std::pair<int, int>{r.routine, r.state};
        });
        ASSERT_GE(passes.size(), 3u);
        EXPECT_EQ(passes[0], pass);
        EXPECT_EQ(passes[1], pass);
    }
}

// ---- The real program's kept runs of the scenes ----

// Each kept run, with the digests of the arcade edition's hash files. A
// change to a run's behaviour changes them: record them again, on purpose,
// from the failure's message.
const kept_pack_run scene_runs[] = {
    {"moves", write_scene_rs_pack, 0x5EB3494F77854194, 0x1B51CA033C74A6C6, 0xBA7811BB381D542A},
    {"horse", write_scene_rs_horse_pack, 0x1F446EAD61E86BFA, 0xF11FE6BA1E2F1A23, 0x6019AC193ED02558},
    {"sequence", write_scene_rs_sequence_pack, 0x1840BD7436550DA1, 0x351B12E52D2AD690, 0x1B16A77D5D24E0AF},
};

// The runs' packs in one folder, NAME.assets, and the moves script.
struct scene_rs_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_pack_runs("scene_rs_program_runs", scene_runs, std::size(scene_runs),
                        {"moves.script", scene_rs_moves_script()});
    }
};

// That the runs repeat is shown by the builds' runs of them
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_rs_program_runs, the_arcade_edition_keeps_the_digests_of_the_scenes)
{
    expect_pack_runs_kept(DUSTMOOR_ARCADE_PROGRAM, scene_runs, std::size(scene_runs), "moves.script",
                          scene_rs_moves_frames);
}

} // namespace
