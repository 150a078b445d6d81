// The riders struck by a hazard of each hit kind, and the riders' further
// jump starts, in play: the variants of scene_rs4.h played in this process
// under a frame probe, each rider's main record read every frame; and the
// real program's kept runs of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_rs4.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int knockdown_frames = int(scene_rs4_frames);
constexpr int max_frames = int(std::max(scene_rs4_frames, scene_rs4_jump_starts_frames));

struct body_state {
    uint8_t live, routine, state, struck_by;
    uint16_t status;
    int16_t x, y, x_speed;
};
struct frame_state : flow_bytes {
    body_state main[2];
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

body_state read_body(uint32_t b)
{
    return {read_sprite_byte(b + object_field::status),
            read_sprite_byte(b + player_routine),
            read_sprite_byte(b + player_state),
            read_sprite_byte(b + object_field::struck_by),
            read_sprite_word(b + player_status_word),
            int16_t(read_sprite_word(b + object_field::x)),
            int16_t(read_sprite_word(b + object_field::y)),
            int16_t(read_sprite_word(b + object_field::x_speed))};
}

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    for (uint32_t n = 0; n < 2; ++n)
        s.main[n] = read_body(player_head(n));
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d p%d.%d st%d j%02X", f, s.mode, s.phase, s.phase_step, s.stage, s.joined);
    for (const body_state& b : s.main)
        std::printf(" | %02X r%d.%d k%02X S%04X x%d y%d v%d", b.live, b.routine, b.state, b.struck_by, b.status, b.x,
                    b.y, b.x_speed);
    std::printf("\n");
}

struct scene_rs4_run : shared_record_suite<run_record, &record> {
    static inline std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("scene_rs4_run");
        shared_record_suite<run_record, &record>::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<run_record, &record>::TearDownTestSuite();
        remove_folder(folder);
    }
    // DUSTMOOR_SCENE_RS4_TRACE=KIND prints that kind's run frame by frame.
    static testing::AssertionResult play(uint8_t kind)
    {
        record->frames = 0;
        record->halted = false;
        child_result result = run_in_child([&] {
            char message[256];
            write_text(folder + "/rs4.script", scene_rs4_script());
            script = read_script((folder + "/rs4.script").c_str(), message, sizeof message);
            record->halted =
                run_watched_boot(scene_rs4_program(kind), knockdown_frames, on_frame, script ? nullptr : message);
        });
        const char* trace = std::getenv("DUSTMOOR_SCENE_RS4_TRACE");
        if (trace != nullptr && std::string(trace) == std::to_string(kind))
            for (int f = 1; f <= record->frames; ++f)
                print_frame(f);
        return ran_every_frame(result, record->halted, record->frames, knockdown_frames);
    }
};

// A stay of a rider in the knocked-down routine (4): its hit record and x
// speed as it was struck, the knocked-down states it went through in order
// with the frames each lasted, and the frame it left play (0: not before the
// run's end).
struct knock_down {
    int rider = 0, struck = 0, out = 0;
    uint8_t struck_by = 0;
    bool airborne = false;
    std::vector<int> states, frames;
    int16_t first_x_speed = 0; // in the first state that moves
};
std::vector<knock_down> knock_downs()
{
    std::vector<knock_down> downs;
    for (int n = 0; n < 2; ++n) {
        knock_down* d = nullptr;
        for (int f = 1; f <= record->frames; ++f) {
            const body_state& m = record->states[f].main[n];
            const body_state& before = record->states[f - 1].main[n];
            if (m.live && m.routine == 4 && before.routine != 4) {
                downs.push_back({n, f, 0, m.struck_by, (before.status & 0x0402) != 0, {}, {}, 0});
                d = &downs.back();
            }
            if (d == nullptr || d->out != 0)
                continue;
            if (m.live == 0 || m.routine != 4) {
                d->out = f;
                continue;
            }
            if (d->states.empty() || d->states.back() != m.state) {
                d->states.push_back(m.state);
                d->frames.push_back(0);
            }
            ++d->frames.back();
            if (d->first_x_speed == 0)
                d->first_x_speed = m.x_speed;
        }
    }
    return downs;
}

std::string path_text(const std::vector<int>& states)
{
    std::string t;
    for (int s : states)
        t += std::to_string(s) + " ";
    return t;
}

// Each kind's knock-downs: the states on the ground and in the air (the
// last state may be cut off by the run's end), and the x speed the rider
// is thrown at when the striker lies to its left (to its right: the
// negative).
struct kind_case {
    uint8_t kind;
    std::vector<int> on_ground, in_air;
    int16_t thrown_from_left;
};
const kind_case kind_cases[] = {
    // 0x0508A2: down where it stands (0), up a little and back to the floor
    // at the stored x speed (1), the landings (2, 3) and blinking out (4).
    {0, {0, 1, 2, 3, 4}, {}, 0x0100},
    // 0x0508EE: the spin on the ground (9, 10) and the fade (11); in the
    // air first the fall at the speed limit (17).
    {2, {9, 10, 11}, {17, 9, 10, 11}, 0},
    // 0x050924: taken away (7) and blinking out (4); in the air it is
    // thrown back as by kind 1 (8, then the landings 1-4).
    {3, {7, 4}, {8, 1, 2, 3, 4}, 0x0500},
};

bool starts(const std::vector<int>& path, const std::vector<int>& expected)
{
    return !path.empty() && path.size() <= expected.size() && std::equal(path.begin(), path.end(), expected.begin());
}

TEST_F(scene_rs4_run, each_hit_kind_knocks_the_riders_down_through_its_own_states_from_either_side)
{
    for (const kind_case& c : kind_cases) {
        SCOPED_TRACE("hit kind " + std::to_string(c.kind));
        ASSERT_TRUE(play(c.kind));
        const std::vector<knock_down> downs = knock_downs();
        ASSERT_GE(downs.size(), 4u);
        bool from_left = false, from_right = false, in_air = false;
        for (const knock_down& d : downs) {
            SCOPED_TRACE("rider " + std::to_string(d.rider) + " struck at " + std::to_string(d.struck) + ": " +
                         path_text(d.states));
            EXPECT_EQ(d.struck_by & 0x0F, c.kind);
            const bool right = (d.struck_by & 0x80) != 0;
            (right ? from_right : from_left) = true;
            in_air = in_air || d.airborne;
            const std::vector<int>& expected = d.airborne ? c.in_air : c.on_ground;
            EXPECT_TRUE(starts(d.states, expected));
            if (d.out == 0)
                continue;
            EXPECT_EQ(d.states, expected);
            // The rider is thrown away from the striker.
            if (c.thrown_from_left != 0 && (d.airborne || c.kind == 0)) {
                EXPECT_EQ(d.first_x_speed, right ? -c.thrown_from_left : c.thrown_from_left);
            }
        }
        EXPECT_TRUE(from_left);
        EXPECT_TRUE(from_right);
        EXPECT_EQ(in_air, !c.in_air.empty());
    }
}

TEST_F(scene_rs4_run, the_knocked_down_timers_count_in_their_low_byte)
{
    // Kind 3's stay in state 7 is set to 360 frames and the spin's two
    // stages of kind 2 to 64 each; the high byte of the timer is cleared
    // every frame, so the 360 runs out after its low byte, 104 frames.
    ASSERT_TRUE(play(3));
    int seen = 0;
    for (const knock_down& d : knock_downs())
        if (d.out != 0 && !d.airborne) {
            ASSERT_EQ(d.states, (std::vector<int>{7, 4}));
            EXPECT_EQ(d.frames[0], 104);
            ++seen;
        }
    EXPECT_GE(seen, 2);
    ASSERT_TRUE(play(2));
    seen = 0;
    for (const knock_down& d : knock_downs())
        if (d.out != 0 && !d.airborne) {
            ASSERT_EQ(d.states, (std::vector<int>{9, 10, 11}));
            EXPECT_EQ(d.frames[0], 64);
            EXPECT_EQ(d.frames[1], 64);
            ++seen;
        }
    EXPECT_GE(seen, 2);
}

// ---- The jump starts ----

// A stay of a rider in one control state (routine 3): the state, its first
// frame and the largest x speed (by size, with its sign) and lowest y in it.
struct control_stay {
    int state, from;
    int16_t x_speed, lowest_y;
};
std::vector<control_stay> control_stays(int rider)
{
    std::vector<control_stay> stays;
    for (int f = 1; f <= record->frames; ++f) {
        const body_state& m = record->states[f].main[rider];
        if (!m.live || m.routine != 3)
            continue;
        if (stays.empty() || stays.back().state != m.state)
            stays.push_back({m.state, f, 0, m.y});
        control_stay& c = stays.back();
        if (std::abs(m.x_speed) > std::abs(c.x_speed))
            c.x_speed = m.x_speed;
        c.lowest_y = std::min(c.lowest_y, m.y);
    }
    return stays;
}

TEST_F(scene_rs4_run, the_jump_starts_slide_the_riders_jump_them_from_a_step_drop_them_and_hop_them)
{
    record->frames = 0;
    record->halted = false;
    const int frames = int(scene_rs4_jump_starts_frames);
    child_result result = run_in_child([&] {
        char message[256];
        write_text(folder + "/jump_starts.script", scene_rs4_jump_starts_script());
        script = read_script((folder + "/jump_starts.script").c_str(), message, sizeof message);
        record->halted = run_watched_boot(scene_rs4_jump_starts_program(), frames, on_frame, script ? nullptr : message);
    });
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, frames));
    // DUSTMOOR_SCENE_RS4_TRACE=jump prints the run frame by frame.
    const char* trace = std::getenv("DUSTMOOR_SCENE_RS4_TRACE");
    if (trace != nullptr && std::string(trace) == "jump")
        for (int f = 1; f <= record->frames; ++f)
            print_frame(f);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE("rider " + std::to_string(n));
        const std::vector<control_stay> stays = control_stays(n);
        int slides_right = 0, slides_left = 0, drops = 0, hops = 0;
        bool step_jump_right = false, step_jump_left = false;
        for (size_t k = 0; k < stays.size(); ++k) {
            const control_stay& c = stays[k];
            if (c.state == 10) {
                // Down and a side: the dive (10) at the slide's speed that
                // way, the slide (11), the rise (12) and standing again.
                SCOPED_TRACE("slide at " + std::to_string(c.from));
                ASSERT_LT(k + 3, stays.size());
                EXPECT_EQ(stays[k + 1].state, 11);
                EXPECT_EQ(stays[k + 2].state, 12);
                EXPECT_EQ(stays[k + 3].state, 0);
                EXPECT_EQ(std::abs(c.x_speed), 0x0400);
                (c.x_speed > 0 ? slides_right : slides_left) += 1;
            }
            // Up and a side: the jump from a step at 0x200 that way.
            if (c.state == 2 && c.x_speed == 0x0200)
                step_jump_right = true;
            if (c.state == 2 && c.x_speed == -0x0200)
                step_jump_left = true;
            // Down: the drop's fall (24), on the flat floor down at once.
            if (c.state == 24) {
                ++drops;
                EXPECT_EQ(c.lowest_y, 96);
            }
            // No direction: with no ledge to climb, the hop up (18), landing
            // back on the floor.
            if (c.state == 18) {
                ++hops;
                ASSERT_LT(k + 1, stays.size());
                EXPECT_EQ(stays[k + 1].state, 3);
            }
        }
        EXPECT_GE(slides_right, 2);
        EXPECT_GE(slides_left, 2);
        EXPECT_TRUE(step_jump_right);
        EXPECT_TRUE(step_jump_left);
        EXPECT_GE(drops, 2);
        EXPECT_GE(hops, 1);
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
    {"kind_0", write_scene_rs4_kind_0_pack, 0x33CE2DD54F3467C5, 0xF93258E947256E1C, 0x343EADADC759171F},
    {"kind_2", write_scene_rs4_kind_2_pack, 0x90993DB39C033C6D, 0x53A213E8B02B9F37, 0x9756AB30091E7BCF},
    {"kind_3", write_scene_rs4_kind_3_pack, 0x77C9CAC8F0B1E33C, 0xC116B8F672112270, 0xEBCEE5BAFD1B201C},
};
constexpr uint64_t jump_starts_digests[3] = {0x5F0A002BC58C0B35, 0xDA517AE9A0686D54, 0x781DA01717EA894E};

struct scene_rs4_riders_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        const scene_run& first = scene_runs[0];
        write_run_files("scene_rs4_riders_program_runs", (std::string(first.name) + ".assets").c_str(),
                        first.write_pack, {{"rs4.script", scene_rs4_script()}});
        for (const scene_run& run : scene_runs) {
            if (&run == &first)
                continue;
            const char* message = run.write_pack((folder + "/" + run.name + ".assets").c_str());
            ASSERT_EQ(message, nullptr) << message;
        }
        const char* message = write_scene_rs4_jump_starts_pack((folder + "/jump_starts.assets").c_str());
        ASSERT_EQ(message, nullptr) << message;
        write_text(folder + "/jump_starts.script", scene_rs4_jump_starts_script());
    }
};

// That the runs repeat is shown by the builds' runs of them
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_rs4_riders_program_runs, the_arcade_edition_keeps_the_digests_of_the_knock_downs)
{
    for (const scene_run& run : scene_runs) {
        SCOPED_TRACE(run.name);
        const std::string pack = folder + "/" + run.name + ".assets";
        const program_hashes hashes =
            hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, pack, folder + "/rs4.script", folder, scene_rs4_frames);
        expect_kept_digests(hashes, run.board_digest, run.video_digest, run.sound_digest);
    }
}

TEST_F(scene_rs4_riders_program_runs, the_arcade_edition_keeps_the_digests_of_the_jump_starts)
{
    const program_hashes hashes =
        hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, folder + "/jump_starts.assets", folder + "/jump_starts.script",
                           folder, scene_rs4_jump_starts_frames);
    expect_kept_digests(hashes, jump_starts_digests[0], jump_starts_digests[1], jump_starts_digests[2]);
}

} // namespace
