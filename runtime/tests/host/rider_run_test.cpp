// A game of riders end to end on the rider pack: first the program in this
// process under a frame probe, fed the rider script as the host feeds it;
// then the real programs, headless, whose board, picture and sound hash
// files must repeat exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/attract/attract_fixture.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/front_end_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/rider_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(rider_script_frames);
constexpr uint32_t shots_per_player = 8;

struct rider_state {
    uint8_t status;
    uint8_t routine;
    uint8_t state;
    uint8_t action;
    uint8_t kind_index;
    uint8_t picked;
    uint16_t stance;
    int16_t x;
    int16_t y;
    int16_t x_speed;
    int16_t y_speed;
};
struct shot_state {
    uint8_t status;
    uint8_t state;
    int16_t x;
    int16_t y;
};
struct frame_state {
    uint8_t mode, phase, phase_step, substep, stage, joined, starting, sequence_step;
    uint8_t scene_flag, walk_done, scene_event;
    uint8_t phase_step_after_script; // a poke of the script shows here first
    uint8_t latched[4];              // the inputs the riders read this frame
    rider_state rider[4];
    shot_state shot[4][shots_per_player];
};
// The riders as the stage-6 sequence leaves them, before the frame's
// objects and players run.
struct scene_snapshot {
    bool ran;
    uint8_t routine[2];
    uint8_t state[2];
};
struct run_record {
    int frames;
    bool halted;
    frame_state states[max_frames + 1];
    scene_snapshot scene[max_frames + 1];
};
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    frame_state& s = record->states[frame];
    s.mode = read_work_byte(game_mode);
    s.phase = read_work_byte(game_phase);
    s.phase_step = read_work_byte(game_phase_step);
    s.substep = read_work_byte(flow_substep);
    s.stage = read_work_byte(stage_number);
    s.joined = read_work_byte(joined_players);
    s.starting = read_work_byte(players_starting);
    s.sequence_step = read_work_byte(sequence_step);
    s.scene_flag = read_work_byte(sequence_flag_106157);
    s.walk_done = read_work_byte(riders_walk_done);
    s.scene_event = read_work_byte(scene_event_105830);
    for (uint32_t n = 0; n < 4; ++n)
        s.latched[n] = read_work_byte(latched_inputs + n);
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t m = player_head(n);
        s.rider[n] = {read_sprite_byte(m + object_field::status),
                      read_sprite_byte(m + player_routine),
                      read_sprite_byte(m + player_state),
                      read_sprite_byte(m + player_action),
                      read_sprite_byte(m + player_kind_state),
                      read_sprite_byte(m + player_picked),
                      read_sprite_word(m + player_status_word),
                      int16_t(read_sprite_word(m + object_field::x)),
                      int16_t(read_sprite_word(m + object_field::y)),
                      int16_t(read_sprite_word(m + object_field::x_speed)),
                      int16_t(read_sprite_word(m + object_field::y_speed))};
        for (uint32_t k = 0; k < shots_per_player; ++k) {
            const uint32_t r = player_shot_record(n, k);
            s.shot[n][k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::type_state),
                            int16_t(read_sprite_word(r + object_field::x)),
                            int16_t(read_sprite_word(r + object_field::y))};
        }
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
    s.phase_step_after_script = read_work_byte(game_phase_step);
}

// Runs the program from its reset in a child for `frames` frames, fed the
// rider script when there is a folder to write it into.
child_result run_riders(const std::string& folder, int frames, const synthetic_program& program)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] {
        const char* failure = nullptr;
        char message[256];
        if (!folder.empty()) {
            write_text(folder + "/riders.script", rider_script());
            script = read_script((folder + "/riders.script").c_str(), message, sizeof message);
            failure = script ? nullptr : message;
        }
        record->halted = run_watched_boot(program, frames, on_frame, failure);
    });
}

// One recorded frame as a line: the flow's bytes, then players 1 and 2
// (status, routine, state, action, kind index, picked, status word, x, y,
// speeds) and their live shots (record, state, x).
void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d p%d.%d.%d st%d j%x/%x q%d fl%d wd%d ev%d", f, s.mode, s.phase, s.phase_step, s.substep,
                s.stage, s.joined, s.starting, s.sequence_step, s.scene_flag, s.walk_done, s.scene_event);
    for (uint32_t n = 0; n < 2; ++n) {
        const rider_state& r = s.rider[n];
        std::printf(" | %02x r%d s%d a%d k%d p%d %04x x%d y%d v%d,%d", r.status, r.routine, r.state, r.action,
                    r.kind_index, r.picked, r.stance, r.x, r.y, r.x_speed, r.y_speed);
        for (uint32_t k = 0; k < shots_per_player; ++k)
            if (s.shot[n][k].status)
                std::printf(" S%u:%d@%d", k, s.shot[n][k].state, s.shot[n][k].x);
    }
    std::printf("\n");
}

struct rider_run : shared_record_suite<run_record, &record> {
    static std::string folder;
    static child_result result;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("rider_run");
        shared_record_suite::SetUpTestSuite();
        if (!record)
            return;
        result = run_riders(folder, max_frames, rider_program());
        print_traced_frames("DUSTMOOR_RIDER_TRACE", record->frames, print_frame);
    }
    static void TearDownTestSuite()
    {
        shared_record_suite::TearDownTestSuite();
        remove_folder(folder);
    }
    // Every test reads the one run: it ran all its frames without a stop.
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
};
std::string rider_run::folder;
child_result rider_run::result;

// The first frame from `from` on that satisfies `test`; 0 if none.
template <typename Test> int first_frame(int from, Test test)
{
    for (int f = from; f <= record->frames; ++f)
        if (test(record->states[f]))
            return f;
    return 0;
}

// One shot record's flight: the frames of its launch and of its freeing,
// and the x of its first and last frames.
struct flight {
    int launched = 0, freed = 0;
    int16_t first_x = 0, last_x = 0;
    bool moving = true; // x never falls back in flight
};
flight first_flight(uint32_t n, int from)
{
    for (int f = from; f <= record->frames; ++f)
        for (uint32_t k = 0; k < shots_per_player; ++k) {
            if (!record->states[f].shot[n][k].status || record->states[f - 1].shot[n][k].status)
                continue;
            flight result;
            result.launched = f;
            result.first_x = record->states[f].shot[n][k].x;
            for (int g = f; g <= record->frames; ++g) {
                const shot_state& shot = record->states[g].shot[n][k];
                if (!shot.status) {
                    result.freed = g;
                    return result;
                }
                // Once in flight (state 1) it does not fall back.
                if (g > f && shot.state == 1 && shot.x < result.last_x)
                    result.moving = false;
                result.last_x = shot.x;
            }
            return result;
        }
    return {};
}

TEST_F(rider_run, both_players_join_together_walk_in_and_come_under_control)
{
    const frame_state* states = record->states;

    // Both join and are set up together in the first play frame after their
    // starting bits appear, walk in for one frame and come under control.
    int joined = first_frame(1, [](const frame_state& s) { return s.joined == 0x03; });
    ASSERT_NE(joined, 0);
    int set_up = first_frame(joined, [](const frame_state& s) { return s.rider[0].status != 0; });
    ASSERT_NE(set_up, 0);
    EXPECT_EQ(states[set_up - 1].starting, 0x03);
    EXPECT_EQ(states[set_up].starting, 0x00);
    EXPECT_EQ(states[set_up].phase, 4);
    EXPECT_EQ(states[set_up].stage, 6);
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("player " + std::to_string(n + 1));
        EXPECT_NE(states[set_up].rider[n].status, 0);
        EXPECT_EQ(states[set_up].rider[n].routine, 2);
        EXPECT_EQ(states[set_up + 1].rider[n].routine, 3);
    }
    EXPECT_EQ(states[set_up].rider[2].status | states[set_up].rider[3].status, 0);
}

TEST_F(rider_run, right_held_walks_both_riders_at_the_walking_speed)
{
    const frame_state* states = record->states;
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("player " + std::to_string(n + 1));
        // Right held: the walking speed of 1.5 pixels a frame, x rising.
        for (int f = rider_hold_right_frame + 2; f < rider_hold_right_frame + 60; ++f) {
            ASSERT_EQ(states[f].rider[n].x_speed, 0x180) << "frame " << f;
            ASSERT_GT(states[f].rider[n].x, states[f - 1].rider[n].x) << "frame " << f;
        }
    }
}

TEST_F(rider_run, a_jump_rises_lands_on_the_same_ground_and_ends_in_state_0)
{
    const frame_state* states = record->states;
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("player " + std::to_string(n + 1));
        // A jump leaves the ground, rises, comes down on it again and ends in
        // state 0.
        const int press = rider_jump_frames[n];
        const int16_t ground = states[press].rider[n].y;
        int took_off = first_frame(press, [n](const frame_state& s) { return (s.rider[n].stance & 0x0002) != 0; });
        ASSERT_NE(took_off, 0);
        EXPECT_LE(took_off, press + 3);
        int landed = first_frame(took_off, [n](const frame_state& s) { return s.rider[n].state == 0; });
        ASSERT_NE(landed, 0);
        int16_t top = ground;
        for (int f = took_off; f < landed; ++f) {
            const uint8_t state = states[f].rider[n].state;
            EXPECT_TRUE(state == 2 || state == 3) << "frame " << f << ": in the air or landing";
            top = std::max(top, states[f].rider[n].y);
        }
        EXPECT_GT(top, ground + 32);
        EXPECT_EQ(states[landed].rider[n].y, ground);
        EXPECT_EQ(states[landed].rider[n].stance & 0x0002, 0);
    }
}

TEST_F(rider_run, a_shot_of_each_player_flies_right_and_is_freed_at_the_picture_edge)
{
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("player " + std::to_string(n + 1));
        // A shot of the player's own area flies to the right and is freed
        // at the picture's edge.
        flight shot = first_flight(n, rider_shot_frames[n]);
        ASSERT_NE(shot.launched, 0);
        EXPECT_LE(shot.launched, rider_shot_frames[n] + 8);
        ASSERT_NE(shot.freed, 0);
        EXPECT_TRUE(shot.moving);
        EXPECT_LT(shot.first_x, 320);
        EXPECT_GE(shot.last_x, 368);
        EXPECT_GT(shot.last_x, shot.first_x + 60);
    }
}

// The walk-off and the scene run on the automatic states 0x05873C and
// 0x0584C6 (kind states) and 0x05779C and 0x057DBA (the scene's ride).
TEST_F(rider_run, the_stage_end_runs_the_walk_off_the_tally_and_the_stage_6_scene)
{
    const frame_state* states = record->states;
    // The stand-ins bring the play phase through its steps 1-6 (the bounty,
    // the walk-off, the tally, the reward, the wait, the way out), then the
    // stage-end phase.
    std::vector<int> steps;
    int stage_end = 0;
    for (int f = rider_boss_defeat_frame; f <= record->frames && !stage_end; ++f) {
        if (states[f].phase == 5)
            stage_end = f;
        else if (states[f].phase == 4)
            for (uint8_t step : {states[f].phase_step, states[f].phase_step_after_script})
                if (steps.empty() || steps.back() != step)
                    steps.push_back(step);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_NE(stage_end, 0);
    // The walk-off's kind states: the scene event lets the picked rider act
    // out its timed actions, which tell the tally that the walk is done, and
    // both riders' walks end with the flag of the stage-6 scene raised.
    int walk_done = first_frame(rider_scene_event_frame, [](const frame_state& s) { return s.walk_done != 0; });
    ASSERT_NE(walk_done, 0);
    EXPECT_EQ(states[walk_done].phase_step, 2);
    EXPECT_NE(states[stage_end].scene_flag, 0);
    EXPECT_EQ(states[stage_end].rider[0].kind_index, 7);
    EXPECT_EQ(states[stage_end].rider[1].kind_index, 7);

    // The scene: routine 5, the picked rider in state 60, the other in 63.
    // The picked rider is the bounty's winner: neither player hit anything,
    // and of equal shares below 2 percent the later player's wins, player 2.
    // Both ride to the right edge and reach state 40 at x 432 or more; the
    // sequence clears the flag and the flow goes on to the next stage's title.
    int scene = 0;
    for (int f = stage_end; f <= record->frames && !scene; ++f)
        if (record->scene[f].ran)
            scene = f;
    ASSERT_NE(scene, 0);
    EXPECT_EQ(states[scene].phase, 5);
    EXPECT_EQ(states[scene].phase_step, 1);
    EXPECT_EQ(states[scene].rider[0].picked, 0);
    EXPECT_EQ(states[scene].rider[1].picked, 1);
    EXPECT_EQ(record->scene[scene].routine[0], 5);
    EXPECT_EQ(record->scene[scene].routine[1], 5);
    EXPECT_EQ(record->scene[scene].state[0], 63);
    EXPECT_EQ(record->scene[scene].state[1], 60);
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("player " + std::to_string(n + 1));
        int at_edge = first_frame(scene, [n](const frame_state& s) { return s.rider[n].state == 40; });
        ASSERT_NE(at_edge, 0);
        EXPECT_GE(states[at_edge].rider[n].x, 432);
        EXPECT_LT(states[at_edge - 1].rider[n].x, 432 + 8);
        EXPECT_EQ(states[at_edge].rider[n].routine, 5);
    }
    int over = first_frame(scene, [](const frame_state& s) { return s.scene_flag == 0; });
    ASSERT_NE(over, 0);
    EXPECT_EQ(states[over].rider[0].state, 40);
    EXPECT_EQ(states[over].rider[1].state, 40);
    int next = first_frame(over, [](const frame_state& s) { return s.phase != 5; });
    ASSERT_NE(next, 0);
    EXPECT_LE(next, over + 2);
    EXPECT_EQ(states[next].phase, 2);
    EXPECT_EQ(states[next].stage, 7);
}

// ---- The attract demo ----

// The first demo's recorded input for player 1: still while the rider walks
// in and lands, then right for 60 frames, a pause, a shoot press, and still.
synthetic_program demo_program()
{
    synthetic_program program = rider_program();
    const std::vector<std::pair<uint8_t, uint8_t>> pairs = {{0x00, 250}, {0x02, 60}, {0x00, 30}, {0x10, 4}};
    uint32_t at = attract_demo_stream(0, 0);
    for (uint32_t k = 0; k < attract_demo_pairs; ++k, at += 2) {
        const auto pair = k < pairs.size() ? pairs[k] : std::pair<uint8_t, uint8_t>{0x00, 0xFF};
        put_bytes(program, at, {pair.first, pair.second});
    }
    return program;
}

struct attract_demo_riders : shared_record_suite<run_record, &record> {
    static child_result result;
    static void SetUpTestSuite()
    {
        shared_record_suite::SetUpTestSuite();
        if (record)
            result = run_riders("", max_frames, demo_program());
    }
};
child_result attract_demo_riders::result;

TEST_F(attract_demo_riders, the_riders_follow_the_recorded_input)
{
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    const frame_state* states = record->states;

    // The demo plays without a game; player 1 holds right as recorded.
    int right = first_frame(1, [](const frame_state& s) { return (s.latched[0] & 0x02) != 0; });
    ASSERT_NE(right, 0);
    EXPECT_EQ(states[right].mode, 1);
    EXPECT_EQ(states[right].phase, 4);
    ASSERT_EQ(states[right].rider[0].routine, 3) << "under control when the recorded walk starts";
    int released = first_frame(right, [](const frame_state& s) { return (s.latched[0] & 0x02) == 0; });
    ASSERT_NE(released, 0);
    EXPECT_EQ(released - right, 60);
    for (int f = right + 2; f < released; ++f)
        ASSERT_EQ(states[f].rider[0].x_speed, 0x180) << "frame " << f;
    EXPECT_GT(states[released - 1].rider[0].x, states[right].rider[0].x + 40);
    // Before the walk and after it the rider stands.
    EXPECT_EQ(states[right - 1].rider[0].x, states[right - 20].rider[0].x);

    // The recorded shoot press launches a shot record of player 1's area.
    int shoot = first_frame(released, [](const frame_state& s) { return (s.latched[0] & 0x10) != 0; });
    ASSERT_NE(shoot, 0);
    for (uint32_t k = 0; k < shots_per_player; ++k)
        EXPECT_EQ(states[shoot - 1].shot[0][k].status, 0) << "shot " << k;
    flight shot = first_flight(0, shoot);
    ASSERT_NE(shot.launched, 0);
    EXPECT_LE(shot.launched, shoot + 8);
    EXPECT_TRUE(shot.moving);
    // Player 3, whose stream holds still, walks nowhere and shoots nothing.
    EXPECT_EQ(states[released].rider[2].x, states[right].rider[2].x);
    EXPECT_EQ(first_flight(2, right).launched, 0);
}

// ---- The real programs ----

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the arcade edition's run of the rider
// script: the board hashes carry the riders, their shots and the flow
// through stage 6's end, the picture hashes their bodies on the stage, the
// sound hashes the rider sounds. A change to the run's behaviour changes
// them: record them again, on purpose, from the failure's message.
constexpr uint64_t board_digest = 0xCF5665BB1D1844D7;
constexpr uint64_t video_digest = 0xBCB83507737473B1;
constexpr uint64_t sound_digest = 0x1961E0859A11591A;
// The extended edition's digests of the same game, reached through its
// splash, ARCADE and the rider choice (rider_menu_script).
constexpr uint64_t extended_board_digest = 0xA8DA4EAA446A1C09;
constexpr uint64_t extended_video_digest = 0x4E334B8FC4ED6EFC;
constexpr uint64_t extended_sound_digest = 0x8E438AA031876A08;

struct rider_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("rider_program_runs", "dustmoor.assets", write_rider_pack,
                        {{"riders.script", rider_script()}, {"riders_menu.script", rider_menu_script()}});
    }
    static program_hashes hashed_run(const std::string& program, const char* script = "riders.script")
    {
        return kept_run_suite::hashed_run(program, script, rider_script_frames);
    }
};

TEST_F(rider_program_runs, the_arcade_edition_repeats_the_hash_files_of_the_rider_game_exactly_and_keeps_their_digests)
{
    program_hashes first = hashed_run(arcade_program);
    expect_same_hashes(first, hashed_run(arcade_program), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

// The extended edition's run of the same game reached as a player reaches
// it, by keys: the splash left, ARCADE, both riders chosen, then the same
// inputs and stand-in pokes later by the menus' frames. It repeats exactly.
TEST_F(rider_program_runs, the_extended_edition_reaches_the_rider_game_through_its_menus_and_keeps_its_digests)
{
    program_hashes first = hashed_run(extended_program, "riders_menu.script");
    expect_same_hashes(first, hashed_run(extended_program, "riders_menu.script"), "two runs");
    // From the jumps through the stage's end the riders' game is the arcade
    // edition's, picture for picture, 60 frames later.
    std::vector<std::string> ours = lines_of(first.video), arcade = lines_of(hashed_run(arcade_program).video);
    ASSERT_EQ(ours.size(), arcade.size());
    for (size_t frame = size_t(rider_jump_frames[0]) + 10; frame < 2100; ++frame)
        ASSERT_EQ(ours[frame + 60 - 1].substr(ours[frame + 60 - 1].find(' ')),
                  arcade[frame - 1].substr(arcade[frame - 1].find(' ')))
            << "frame " << frame;
    expect_kept_digests(first, extended_board_digest, extended_video_digest, extended_sound_digest);
}

} // namespace

// The stage-6 sequence, watched: what it leaves in the riders' routine and
// state bytes in the frame the probe is about to end.
extern "C" void __real__Z26run_rider_sequence_stage_6v();
extern "C" void __wrap__Z26run_rider_sequence_stage_6v()
{
    __real__Z26run_rider_sequence_stage_6v();
    if (!record)
        return;
    const int frame = boot_probe.frames + 1;
    if (frame > max_frames)
        return;
    scene_snapshot& s = record->scene[frame];
    s.ran = true;
    for (uint32_t n = 0; n < 2; ++n) {
        s.routine[n] = read_sprite_byte(player_head(n) + player_routine);
        s.state[n] = read_sprite_byte(player_head(n) + player_state);
    }
}
