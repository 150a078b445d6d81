// More chains of the riders' automatic states in play: the variants of
// scene_sq2.h and scene_sq3.h played in this process under a frame probe, with both riders
// and the scene object read every frame; and the real program's kept runs
// of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/rider_state_frames.h"
#include "runtime/tests/host/scene_rs3.h"
#include "runtime/tests/host/scene_sq2.h"
#include "runtime/tests/host/scene_sq3.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_rs3_frames);
constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};

struct rider_state {
    uint8_t live, routine, state, kind_state;
    int16_t x, y, y_speed;
};
struct frame_state : flow_bytes {
    rider_state riders[2];
    uint16_t map_scroll;
    int16_t carrier_x, carrier_y; // the scene object, script_pointer_10615c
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
    for (int n = 0; n < 2; ++n) {
        const uint32_t m = player_heads[n];
        s.riders[n] = {read_sprite_byte(m + object_field::status), read_sprite_byte(m + 0x31),
                       read_sprite_byte(m + 0x35),                 read_sprite_byte(m + 0x80 + 0x4D),
                       int16_t(read_sprite_word(m + object_field::x)),
                       int16_t(read_sprite_word(m + object_field::y)),
                       int16_t(read_sprite_word(m + object_field::y_speed))};
    }
    s.map_scroll = read_work_word(map_scroll_x);
    const uint32_t scene = read_work_long(script_pointer_10615c);
    s.carrier_x = s.carrier_y = 0;
    if (scene >= 0x180000 && scene < 0x188000) {
        s.carrier_x = int16_t(read_sprite_word(scene + object_field::sprite_x));
        s.carrier_y = int16_t(read_sprite_word(scene + object_field::sprite_y));
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d.%d p%d.%d st%d M%d", f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage, s.map_scroll);
    for (const rider_state& r : s.riders)
        std::printf(" | %d r%d s%d k%d x%d y%d v%d", r.live, r.routine, r.state, r.kind_state, r.x, r.y, r.y_speed);
    std::printf(" | Q x%d y%d\n", s.carrier_x, s.carrier_y);
}

struct scene_sq2_run : shared_record_suite<run_record, &record> {
    static inline std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("scene_sq2_run");
        shared_record_suite<run_record, &record>::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<run_record, &record>::TearDownTestSuite();
        remove_folder(folder);
    }
    static testing::AssertionResult play(const synthetic_program& program,
                                         const std::string& script_text = scene_rs3_script(),
                                         int frames = max_frames)
    {
        record->frames = 0;
        record->halted = false;
        child_result result = run_in_child([&] {
            char message[256];
            write_text(folder + "/sq2.script", script_text);
            script = read_script((folder + "/sq2.script").c_str(), message, sizeof message);
            record->halted = run_watched_boot(program, frames, on_frame, script ? nullptr : message);
        });
        print_traced_frames("DUSTMOOR_SCENE_SQ2_TRACE", record->frames, print_frame);
        return ran_every_frame(result, record->halted, record->frames, frames);
    }
};

// The automatic states rider `n` went through, in order, each once per
// stay; a hand-back to control shows as 0.
std::vector<int> auto_states(int n)
{
    std::vector<int> states;
    int last = -1;
    for (int f = 1; f <= record->frames; ++f) {
        const rider_state& r = record->states[f].riders[n];
        const int now = !r.live ? -1 : r.routine == 5 ? r.state : 0;
        if (now != last && now >= 0 && !(now == 0 && states.empty()))
            states.push_back(now);
        last = now;
    }
    return states;
}

int first_in_state(int n, int state, int from = 1) { return first_in_state(*record, n, state, from); }
int first_out_of_state(int n, int state, int from) { return first_out_of_state(*record, n, state, from); }

TEST_F(scene_sq2_run, the_riders_walk_off_past_the_right_edge_and_back_left_into_control)
{
    ASSERT_TRUE(play(scene_sq2_walk_off_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<int> states = auto_states(n);
        // (State 45 hands on to 46 in its first frame.)
        EXPECT_TRUE(starts_with(states, {46, 40, 41, 0, 46, 40, 41, 0})) << testing::PrintToString(states);
        // State 40 comes at the screen's right edge; the walk left hands
        // back to control as it passes x 192 (in the frame's jump left).
        const int off = first_in_state(n, 40);
        ASSERT_NE(off, 0);
        EXPECT_GE(record->states[off].riders[n].x, 432);
        const int back = first_out_of_state(n, 41, first_in_state(n, 41));
        ASSERT_NE(back, 0);
        EXPECT_LT(record->states[back].riders[n].x, 192);
        EXPECT_GE(record->states[back].riders[n].x, 184);
    }
}

TEST_F(scene_sq2_run, the_riders_jump_and_land_through_the_later_states_and_take_control_again)
{
    ASSERT_TRUE(play(scene_sq2_landings_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // (The riders stand right of x 160: state 45 jumps in its first
        // frame.)
        const std::vector<int> states = auto_states(n);
        EXPECT_TRUE(starts_with(states, {82, 83, 71, 78, 75, 76, 0, 82, 83})) << testing::PrintToString(states);
        const int jumped = first_in_state(n, 82);
        ASSERT_NE(jumped, 0);
        EXPECT_GE(record->states[jumped].riders[n].x, 160);
    }
}

TEST_F(scene_sq2_run, the_riders_jump_onto_the_scene_object_and_ride_it_at_its_offset)
{
    ASSERT_TRUE(play(scene_sq2_ride_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // The walk to the object (47) is skipped by a rider within reach.
        std::vector<int> states = auto_states(n);
        states.erase(std::remove(states.begin(), states.end(), 47), states.end());
        EXPECT_EQ(states, (std::vector<int>{46, 37, 38, 71, 72, 73}));
        // Ridden to the run's end: the camera stays short of the release's
        // map x, and the rider keeps its offset from the carrier.
        const int riding = first_in_state(n, 73);
        ASSERT_NE(riding, 0);
        const frame_state& first = record->states[riding];
        for (int f = riding; f <= record->frames; ++f) {
            const frame_state& s = record->states[f];
            ASSERT_LT(s.map_scroll, 1968);
            ASSERT_EQ(s.riders[n].x - s.carrier_x, first.riders[n].x - first.carrier_x) << f;
            ASSERT_EQ(s.riders[n].y - s.carrier_y, first.riders[n].y - first.carrier_y) << f;
        }
    }
}

TEST_F(scene_sq2_run, the_riders_step_on_stage_0s_floor_each_frame_and_walk_on)
{
    ASSERT_TRUE(play(scene_sq2_ground_step_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(auto_states(n), (std::vector<int>{45}));
        const int stepping = first_in_state(n, 45);
        ASSERT_NE(stepping, 0);
        for (int f = stepping + 1; f <= record->frames; ++f) {
            ASSERT_EQ(record->states[f].riders[n].y, 96) << f;
            ASSERT_GE(record->states[f].riders[n].x, record->states[f - 1].riders[n].x) << f;
        }
        EXPECT_GT(record->states[record->frames].riders[n].x, 432);
    }
}

TEST_F(scene_sq2_run, the_riders_wait_for_their_target_height_then_the_scene_walk_hands_them_back_to_control)
{
    ASSERT_TRUE(play(scene_sq2_scene_walk_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // (They stand below the target at once: 45 hands on to 46 in its
        // first frame; the countdown's end runs 87's walk in its own frame,
        // which with no scene walk going on ends it.)
        const std::vector<int> states = auto_states(n);
        ASSERT_TRUE(starts_with(states, {46, 0, 46, 0, 46, 0})) << testing::PrintToString(states);
        // The countdown of 46 runs its full 256 frames.
        const int waiting = first_in_state(n, 46);
        const int walked = first_out_of_state(n, 46, waiting);
        EXPECT_EQ(walked - waiting, 256);
    }
}

TEST_F(scene_sq2_run, with_no_scene_walk_going_on_its_start_hands_the_riders_back_to_control_in_the_same_frame)
{
    ASSERT_TRUE(play(scene_sq2_scene_walk_start_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // No frame ends with a rider in its automatic states, and the riders
        // stand under control from the camera's stand to the run's end.
        EXPECT_EQ(auto_states(n), std::vector<int>{});
        EXPECT_EQ(record->states[record->frames].riders[n].routine, 3);
    }
}

TEST_F(scene_sq2_run, the_riders_walk_to_x_320_and_there_go_back_to_control)
{
    ASSERT_TRUE(play(scene_sq2_target_walk_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // (State 45 hands on to 46 in its first frame; handed over again at
        // x 320, the rider stands there at once, into 47.)
        const std::vector<int> states = auto_states(n);
        EXPECT_TRUE(starts_with(states, {46, 0, 47, 0})) << testing::PrintToString(states);
        const int walking = first_in_state(n, 46);
        const int back = first_out_of_state(n, 46, walking);
        ASSERT_NE(back, 0);
        EXPECT_LE(std::abs(record->states[back].riders[n].x - 320), 2);
        EXPECT_EQ(record->states[back].riders[n].routine, 3);
    }
}

TEST_F(scene_sq2_run, the_riders_are_steered_toward_the_mount_point_then_walk_on_to_the_target)
{
    ASSERT_TRUE(play(scene_sq2_mount_program()));
    // (The steer hands on to 46 in its first frame.) Rider 0's walk on of
    // 47 ends at once, back to control; rider 1, carried off the picture's
    // left on its line, finds no floor there and jumps, into 52.
    EXPECT_TRUE(starts_with(auto_states(0), {46, 47, 0, 46, 47, 0})) << testing::PrintToString(auto_states(0));
    EXPECT_EQ(auto_states(1), (std::vector<int>{46, 52}));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // The countdown of 46 runs its full 256 frames.
        const int steered = first_in_state(n, 46);
        EXPECT_EQ(first_out_of_state(n, 46, steered) - steered, 256);
    }
    // Rider kind 1 takes its fixed line whatever the mount point: a pixel
    // left a frame.
    const int steered = first_in_state(1, 46);
    const int walked = first_out_of_state(1, 46, steered);
    EXPECT_EQ(record->states[walked - 1].riders[1].x - record->states[steered].riders[1].x, -(walked - 1 - steered));
}

// The kind states rider `n` went through, in order, each once per stay,
// from the stage end's act on (the first frame out of kind index 0).
std::vector<int> kind_states(int n)
{
    std::vector<int> states;
    bool acted = false;
    for (int f = 1; f <= record->frames; ++f) {
        const rider_state& r = record->states[f].riders[n];
        acted = acted || (r.live && r.kind_state != 0);
        if (acted && r.live && (states.empty() || states.back() != r.kind_state))
            states.push_back(r.kind_state);
    }
    return states;
}

TEST_F(scene_sq2_run, after_stage_0_the_riders_act_out_the_walk_offs_poses_jumps_and_walk_to_the_horse)
{
    ASSERT_TRUE(play(scene_sq2_after_stage_act_program(), scene_sq2_after_stage_script(),
                     int(scene_sq2_after_stage_frames)));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // Round again from 6; the second walk to the horse starts there
        // already and ends at once (15 into 5).
        const std::vector<int> states = kind_states(n);
        EXPECT_TRUE(starts_with(states, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 4, 5, 22, 6, 7, 8, 9, 10, 11, 12, 13}))
            << testing::PrintToString(states);
        // The walk ends at stage 0's horse x of the rider's kind.
        int walked = 0;
        for (int f = 1; f <= record->frames && walked == 0; ++f)
            if (record->states[f].riders[n].kind_state == 5)
                walked = f;
        ASSERT_NE(walked, 0);
        EXPECT_LE(std::abs(record->states[walked].riders[n].x - (200 + 24 * n)), 2);
    }
}

TEST_F(scene_sq2_run, after_stage_0_the_riders_walk_to_the_horse_then_pose_and_signal_round_again)
{
    ASSERT_TRUE(play(scene_sq2_after_stage_horse_program(), scene_sq2_after_stage_script(),
                     int(scene_sq2_after_stage_frames)));
    // Rider 0 walks at once; rider 1, picked for the act, waits in 6 while
    // the act's action runs, to the stage's end (which clears the records).
    EXPECT_TRUE(starts_with(kind_states(0), {6, 7, 5, 3, 4, 5, 3})) << testing::PrintToString(kind_states(0));
    EXPECT_EQ(kind_states(1), (std::vector<int>{6, 0}));
}

// ---- The holds and waits of scene_sq3.h ----

// (Played on scene_sq2_run's probe.)
struct scene_sq3_run : scene_sq2_run {};

// The states that hold a rider for good, or until something the run never
// brings: the states each rider goes through from the camera's stand (the
// walk to the carrier, 47, skipped by a rider within reach), the last kept
// to the run's end.
struct held_case {
    const char* name;
    synthetic_program (*program)();
    std::vector<int> states;
};
const held_case held_cases[] = {
    {"map_x_hold", scene_sq3_map_x_hold_program, {45}},
    {"still_hold", scene_sq3_still_hold_program, {45}},
    {"launch_hold", scene_sq3_launch_hold_program, {45}},
    // The hopping special object stays below type state 4.
    {"special_wait", scene_sq3_special_wait_program, {45}},
    // The special object never ends.
    {"special_end_wait", scene_sq3_special_end_wait_program, {45}},
    // The riders stand past the side jump's map x: into 58 in the first
    // frame.
    {"side_jump", scene_sq3_side_jump_program, {58}},
    // The carrier never reaches type state 252.
    {"carrier_wait", scene_sq3_carrier_wait_program, {46, 37}},
};

TEST_F(scene_sq3_run, the_holding_states_keep_the_riders_in_them)
{
    for (const held_case& c : held_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(play(c.program()));
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            std::vector<int> states = auto_states(n);
            states.erase(std::remove(states.begin(), states.end(), 47), states.end());
            EXPECT_EQ(states, c.states);
            EXPECT_EQ(record->states[record->frames].riders[n].state, c.states.back());
        }
    }
}

TEST_F(scene_sq3_run, the_climb_jumps_countdown_leads_the_riders_through_the_jump_and_back_to_control)
{
    ASSERT_TRUE(play(scene_sq3_climb_jump_program()));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<int> states = auto_states(n);
        EXPECT_TRUE(starts_with(states, {45, 46, 48, 71, 78, 82, 83, 84, 85, 86, 0, 45, 46}))
            << testing::PrintToString(states);
    }
}

TEST_F(scene_sq3_run, after_stage_0_the_riders_count_down_from_0_and_wait_for_the_start_signal)
{
    ASSERT_TRUE(play(scene_sq3_after_stage_signal_program(), scene_sq2_after_stage_script(),
                     int(scene_sq2_after_stage_frames)));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // No start signal comes: the wait lasts to the stage's end, which
        // clears the records.
        EXPECT_EQ(kind_states(n), (std::vector<int>{6, 7, 0})) << testing::PrintToString(kind_states(n));
        // The countdown starts from the 0 the act left: 256 frames at least
        // (the picked rider enters 6 before its act's pose ends).
        int counting = 0, waiting = 0;
        for (int f = 1; f <= record->frames && waiting == 0; ++f) {
            const int k = record->states[f].riders[n].kind_state;
            if (k == 6 && counting == 0)
                counting = f;
            if (k == 7)
                waiting = f;
        }
        ASSERT_NE(counting, 0);
        EXPECT_GE(waiting - counting, 256);
    }
}

TEST_F(scene_sq3_run, after_stage_0_the_riders_wait_for_the_special_objects_type_state)
{
    ASSERT_TRUE(play(scene_sq3_after_stage_special_program(), scene_sq2_after_stage_script(),
                     int(scene_sq2_after_stage_frames)));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        // Stage 0 has no special object: the wait lasts to the stage's end.
        EXPECT_EQ(kind_states(n), (std::vector<int>{6, 0})) << testing::PrintToString(kind_states(n));
    }
}

// ---- The real program's kept runs of the scenes ----

// Each kept run, with the digests of the arcade edition's hash files. A
// change to a run's behaviour changes them: record them again, on purpose,
// from the failure's message.
struct scene_run {
    const char* name;
    const char* (*write_pack)(const char* path);
    uint64_t board_digest, video_digest, sound_digest;
};
const scene_run scene_runs[] = {
    {"walk_off", write_scene_sq2_walk_off_pack, 0x793D68BAD9978655, 0x328A9F00AAAEEE8D, 0xF5C371B96F9178DF},
    {"landings", write_scene_sq2_landings_pack, 0xB86D7AC6F25DB1A3, 0x328A9F00AAAEEE8D, 0xE50DD57FBC9E7DC0},
    {"ride", write_scene_sq2_ride_pack, 0xC222E01786FC61E9, 0x328A9F00AAAEEE8D, 0x32CB97117F29FB43},
    {"ground_step", write_scene_sq2_ground_step_pack, 0xC31D6FC4ACD2EFBA, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
    {"scene_walk", write_scene_sq2_scene_walk_pack, 0x58907E742B9BC35A, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
    {"scene_walk_start", write_scene_sq2_scene_walk_start_pack, 0x9E1519467870B9DE, 0x328A9F00AAAEEE8D,
     0x091C89FDFDB82683},
    {"target_walk", write_scene_sq2_target_walk_pack, 0xB2A6F6526A3E6B1C, 0x328A9F00AAAEEE8D, 0xB2BD318ECAF2C07B},
    {"mount", write_scene_sq2_mount_pack, 0xB1B2F98C06717726, 0x328A9F00AAAEEE8D, 0x0DF4A3273E6E81AE},
};
const scene_run after_stage_runs[] = {
    {"after_stage_act", write_scene_sq2_after_stage_act_pack, 0xDB0E0ED5B67454F0, 0x34E333B1C14A72D5, 0xEA6603D879322C84},
    {"after_stage_horse", write_scene_sq2_after_stage_horse_pack, 0x2E2668064B2A0C39, 0x13C5E7583F4FE8FF,
     0x5F164B1772D1B6CA},
};

struct scene_sq2_sequence_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        const scene_run& first = scene_runs[0];
        write_run_files("scene_sq2_sequence_program_runs", (std::string(first.name) + ".assets").c_str(),
                        first.write_pack,
                        {{"sq2.script", scene_rs3_script()}, {"after_stage.script", scene_sq2_after_stage_script()}});
        for (const scene_run& run : scene_runs) {
            if (&run == &first)
                continue;
            const char* message = run.write_pack((folder + "/" + run.name + ".assets").c_str());
            ASSERT_EQ(message, nullptr) << message;
        }
        for (const scene_run& run : after_stage_runs) {
            const char* message = run.write_pack((folder + "/" + run.name + ".assets").c_str());
            ASSERT_EQ(message, nullptr) << message;
        }
    }
};

// That the runs repeat is shown by the builds' runs of them
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_sq2_sequence_program_runs, the_arcade_edition_keeps_the_digests_of_the_scenes)
{
    for (const scene_run& run : scene_runs) {
        SCOPED_TRACE(run.name);
        const std::string pack = folder + "/" + run.name + ".assets";
        const program_hashes hashes =
            hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, pack, folder + "/sq2.script", folder, scene_rs3_frames);
        expect_kept_digests(hashes, run.board_digest, run.video_digest, run.sound_digest);
    }
    for (const scene_run& run : after_stage_runs) {
        SCOPED_TRACE(run.name);
        const std::string pack = folder + "/" + run.name + ".assets";
        const program_hashes hashes = hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, pack, folder + "/after_stage.script",
                                                         folder, scene_sq2_after_stage_frames);
        expect_kept_digests(hashes, run.board_digest, run.video_digest, run.sound_digest);
    }
}

// The kept runs of scene_sq3.h's variants.
const kept_pack_run sq3_runs[] = {
    {"special_end_wait", write_scene_sq3_special_end_wait_pack, 0xA27E8CE9FA91A7F0, 0x328A9F00AAAEEE8D,
     0x091C89FDFDB82683},
    {"side_jump", write_scene_sq3_side_jump_pack, 0x01A782D6575FB9E8, 0x328A9F00AAAEEE8D, 0xC232BAB9A9A58908},
    {"climb_jump", write_scene_sq3_climb_jump_pack, 0x7AA4502CE8F6F809, 0x328A9F00AAAEEE8D, 0x9F171AD85A7A5BB3},
    {"carrier_wait", write_scene_sq3_carrier_wait_pack, 0x7ACFBAC1466B7D5B, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
    {"map_x_hold", write_scene_sq3_map_x_hold_pack, 0xFD6D2C5F58D59AAD, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
    {"still_hold", write_scene_sq3_still_hold_pack, 0x09AFA3EB93C7051B, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
    {"launch_hold", write_scene_sq3_launch_hold_pack, 0x86BF4065B55615D1, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
    {"special_wait", write_scene_sq3_special_wait_pack, 0xA27E8CE9FA91A7F0, 0x328A9F00AAAEEE8D, 0x091C89FDFDB82683},
};
const kept_pack_run sq3_after_stage_runs[] = {
    {"after_stage_signal", write_scene_sq3_after_stage_signal_pack, 0xCC329888E3AD4B82, 0x13C5E7583F4FE8FF,
     0x8D324F27D45AC8A8},
    {"after_stage_special", write_scene_sq3_after_stage_special_pack, 0x335BB6C5BFD22AEC, 0x13C5E7583F4FE8FF,
     0x5F164B1772D1B6CA},
};

struct scene_sq3_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_pack_runs("scene_sq3_program_runs", sq3_runs, std::size(sq3_runs), {"sq3.script", scene_rs3_script()});
        write_text(folder + "/after_stage.script", scene_sq2_after_stage_script());
        for (const kept_pack_run& run : sq3_after_stage_runs) {
            const char* message = run.write_pack((folder + "/" + run.name + ".assets").c_str());
            ASSERT_EQ(message, nullptr) << message;
        }
    }
};

TEST_F(scene_sq3_program_runs, the_arcade_edition_keeps_the_digests_of_the_holds_and_waits)
{
    expect_pack_runs_kept(DUSTMOOR_ARCADE_PROGRAM, sq3_runs, std::size(sq3_runs), "sq3.script", scene_rs3_frames);
    expect_pack_runs_kept(DUSTMOOR_ARCADE_PROGRAM, sq3_after_stage_runs, std::size(sq3_after_stage_runs),
                          "after_stage.script", scene_sq2_after_stage_frames);
}

} // namespace
