// A two-player game through a whole stage on the stage pack: first the
// program in this process under a frame probe, fed the stage script as the
// host feeds it; then the real programs, headless, whose board, picture and
// sound hash files must repeat exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/rider_pack.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(stage_script_frames);
constexpr uint32_t first_slot = 0x180000 + 0x80 * 8, slots = 48; // slot groups 0 and 2
constexpr uint32_t projectile_first = 0x183880, projectile_slots = 14;
constexpr uint32_t record_of(uint32_t slot) { return first_slot + 0x80 * slot; }

// What a frame leaves in a slot's head record.
struct slot_state {
    uint8_t status;
    uint8_t type;
    uint8_t type_state;
    uint8_t mode;
    uint8_t state;
    uint8_t pose;
    uint8_t chain;
    uint8_t contact;
    uint8_t step;
    uint16_t hit_points;
    int16_t x;
    int16_t y;
};
struct projectile_state {
    uint8_t status;
    uint8_t type;
    int16_t x;
    int16_t y;
};
struct frame_state {
    uint8_t mode, phase, phase_step, substep, stage, joined, scene_event, rank;
    uint8_t groups[3];
    uint16_t odometer;
    uint32_t wave_list;
    uint32_t score[2];
    int16_t rider_x[2], rider_y[2];
    uint8_t rider_status[2];
    slot_state slot[slots];
    projectile_state projectile[projectile_slots];
    projectile_state shot[2][8];
};
using run_record = probed_run_record<frame_state, max_frames>;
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
    s.scene_event = read_work_byte(scene_event_105830);
    s.rank = read_work_byte(difficulty_rank);
    for (uint32_t g = 0; g < 3; ++g)
        s.groups[g] = read_work_byte(spawn_group_counters + g);
    s.odometer = read_work_word(map_scroll_x);
    s.wave_list = read_work_long(wave_list_a);
    for (uint32_t n = 0; n < 2; ++n) {
        s.score[n] = read_work_long(player_score(n));
        s.rider_x[n] = int16_t(read_sprite_word(player_head(n) + object_field::x));
        s.rider_y[n] = int16_t(read_sprite_word(player_head(n) + object_field::y));
        s.rider_status[n] = read_sprite_byte(player_head(n) + object_field::status);
    }
    for (uint32_t k = 0; k < slots; ++k) {
        const uint32_t r = record_of(k);
        s.slot[k] = {read_sprite_byte(r + object_field::status),     read_sprite_byte(r + object_field::type),
                     read_sprite_byte(r + object_field::type_state), read_sprite_byte(r + object_field::mode),
                     read_sprite_byte(r + object_field::state),      read_sprite_byte(r + object_field::pose),
                     read_sprite_byte(r + object_field::chain_length), read_sprite_byte(r + object_field::contact),
                     read_sprite_byte(r + object_field::program_step),
                     read_sprite_word(r + object_field::hit_points), int16_t(read_sprite_word(r + object_field::x)),
                     int16_t(read_sprite_word(r + object_field::y))};
    }
    for (uint32_t k = 0; k < projectile_slots; ++k) {
        const uint32_t r = projectile_first + 0x80 * k;
        s.projectile[k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::type),
                           int16_t(read_sprite_word(r + object_field::x)),
                           int16_t(read_sprite_word(r + object_field::y))};
    }
    for (uint32_t n = 0; n < 2; ++n)
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t r = player_shot_record(n, k);
            s.shot[n][k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::kind),
                            int16_t(read_sprite_word(r + object_field::x)),
                            int16_t(read_sprite_word(r + object_field::y))};
        }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

child_result run_stage(const std::string& folder, int frames)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] {
        char message[256];
        write_text(folder + "/stage.script", stage_script());
        script = read_script((folder + "/stage.script").c_str(), message, sizeof message);
        const char* failure = script ? nullptr : message;
        record->halted = run_watched_boot(stage_program(), frames, on_frame, failure);
    });
}

// One recorded frame as a line: the flow's bytes, the riders, the live
// slots (slot:type state mode.state pose hp x,y) and the live projectiles.
void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d p%d.%d.%d st%d j%x ev%d rk%d g%d/%d/%d od%d wl%x sc%u/%u R%d,%d R%d,%d", f, s.mode, s.phase,
                s.phase_step, s.substep, s.stage, s.joined, s.scene_event, s.rank, s.groups[0], s.groups[1],
                s.groups[2], s.odometer, s.wave_list, s.score[0], s.score[1], s.rider_x[0], s.rider_y[0], s.rider_x[1],
                s.rider_y[1]);
    for (uint32_t k = 0; k < slots; ++k) {
        const slot_state& o = s.slot[k];
        if (o.status)
            std::printf(" |%u:%02x t%d m%d.%d p%d c%02x s%d hp%d %d,%d", k, o.type, o.type_state, o.mode, o.state, o.pose,
                        o.contact, o.step, o.hit_points, o.x, o.y);
    }
    for (uint32_t k = 0; k < projectile_slots; ++k)
        if (s.projectile[k].status)
            std::printf(" P%u:%02x@%d,%d", k, s.projectile[k].type, s.projectile[k].x, s.projectile[k].y);
    for (uint32_t n = 0; n < 2; ++n)
        for (uint32_t k = 0; k < 8; ++k)
            if (s.shot[n][k].status)
                std::printf(" S%u.%u:%02x@%d,%d", n, k, s.shot[n][k].type, s.shot[n][k].x, s.shot[n][k].y);
    std::printf("\n");
}

struct stage_run : shared_record_suite<run_record, &record> {
    static std::string folder;
    static child_result result;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("stage_run");
        shared_record_suite::SetUpTestSuite();
        if (!record)
            return;
        result = run_stage(folder, max_frames);
        print_traced_frames("DUSTMOOR_STAGE_TRACE", record->frames, print_frame);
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
std::string stage_run::folder;
child_result stage_run::result;


// The first frame from `from` on that satisfies `test`; 0 if none.
template <typename Test> int first_frame(int from, Test test)
{
    for (int f = from; f <= record->frames; ++f)
        if (test(record->states[f]))
            return f;
    return 0;
}

// One object's life in a slot: its type, the frame its head was taken, the
// frame it was free again (0 if never) and what it went through.
struct object_life {
    uint32_t slot;
    uint8_t type;
    int created;
    int freed;
    int killed; // the first frame past the kill mark (type state 254), 0 if never
    std::vector<uint8_t> modes; // the modes it took, in order
};

std::vector<object_life> lives()
{
    std::vector<object_life> found;
    for (uint32_t k = 0; k < slots; ++k)
        for (int f = 1; f <= record->frames; ++f) {
            const slot_state& now = record->states[f].slot[k];
            bool live = now.status != 0 && now.chain != 0;
            bool was = record->states[f - 1].slot[k].status != 0 && record->states[f - 1].slot[k].chain != 0;
            if (live && !was && now.type_state != 0 && record->states[f - 1].slot[k].status == 0)
                found.push_back({k, now.type, f, 0, 0, {}});
            if (found.empty())
                continue;
            for (object_life& l : found) {
                if (l.slot != k || l.freed != 0 || f < l.created)
                    continue;
                if (now.status == 0) {
                    l.freed = f;
                    continue;
                }
                if (l.killed == 0 && now.type_state == 254)
                    l.killed = f;
                if (l.modes.empty() || l.modes.back() != now.mode)
                    l.modes.push_back(now.mode);
            }
        }
    std::sort(found.begin(), found.end(), [](const object_life& a, const object_life& b) { return a.created < b.created; });
    return found;
}

std::vector<object_life> lives_of(uint8_t type)
{
    std::vector<object_life> all = lives(), of;
    for (const object_life& l : all)
        if (l.type == type)
            of.push_back(l);
    return of;
}

uint32_t total_score(const frame_state& s) { return s.score[0] + s.score[1]; }


TEST_F(stage_run, the_waves_bring_shooters_that_fire_bursts_into_the_projectile_slots)
{
    const frame_state* states = record->states;
    // Stage 0 plays from the game's start.
    int play = first_frame(1, [](const frame_state& s) { return s.mode == 2 && s.phase == 4; });
    ASSERT_NE(play, 0);
    EXPECT_EQ(states[play].stage, 0);
    EXPECT_EQ(states[play].joined, 0x03);

    // Each shooter wave's entry opens as the scroll reaches it (the list
    // moves on) and its shooter comes the script's delay later.
    std::vector<int> opened;
    for (int f = play; f <= record->frames && states[f].stage == 0; ++f)
        if (states[f].wave_list != states[f - 1].wave_list && states[f - 1].wave_list != 0)
            opened.push_back(f);
    ASSERT_GE(opened.size(), stage_shooter_wave_count + 1);
    std::vector<object_life> shooters = lives_of(stage_shooter_type);
    ASSERT_GE(shooters.size(), stage_shooter_wave_count);
    for (size_t k = 0; k < stage_shooter_wave_count; ++k) {
        SCOPED_TRACE("wave " + std::to_string(k));
        EXPECT_EQ(shooters[k].created - opened[k], stage_wave_delay);
        EXPECT_GE(states[opened[k]].odometer + 16, stage_shooter_wave_positions[k]);
        // Its burst: projectiles of the pack's kind launched at the shooter.
        int launched = first_frame(shooters[k].created, [](const frame_state& s) {
            for (const projectile_state& p : s.projectile)
                if (p.status && p.type == stage_projectile_kind)
                    return true;
            return false;
        });
        ASSERT_NE(launched, 0);
        EXPECT_LT(launched, shooters[k].killed);
    }
    // Projectiles fly: one seen in two frames in a row has moved.
    int moved = 0;
    for (int f = play; f < record->frames; ++f)
        for (uint32_t k = 0; k < projectile_slots; ++k) {
            const projectile_state &a = states[f].projectile[k], &b = states[f + 1].projectile[k];
            if (a.status && b.status && a.type == stage_projectile_kind && a.x != b.x)
                ++moved;
        }
    EXPECT_GT(moved, 20);
}

TEST_F(stage_run, a_shot_shooter_dies_through_its_hit_mode_is_freed_and_its_killer_scores)
{
    const frame_state* states = record->states;
    std::vector<object_life> shooters = lives_of(stage_shooter_type);
    ASSERT_GE(shooters.size(), stage_shooter_wave_count);
    for (size_t k = 0; k < stage_shooter_wave_count; ++k) {
        SCOPED_TRACE("wave " + std::to_string(k));
        const object_life& life = shooters[k];
        ASSERT_NE(life.killed, 0) << "never shot";
        ASSERT_NE(life.freed, 0) << "never freed";
        // The kill mark: the hit points spent, the program stopped, the hit
        // mode 2 or 3 whose death handler runs until the record is freed.
        const slot_state& dead = states[life.killed].slot[life.slot];
        EXPECT_EQ(dead.hit_points, 0);
        EXPECT_EQ(dead.step, 1) << "the program stopped where it stood";
        EXPECT_TRUE(dead.mode == 2 || dead.mode == 3) << int(dead.mode);
        EXPECT_EQ(life.modes.back(), dead.mode);
        // The mode's death handler through table 0x01C4D8: mode 2's stands
        // in pose 11, mode 3's falls in pose 12 (the gun on the first part),
        // then it blinks away and is freed.
        EXPECT_EQ(states[life.killed + 2].slot[life.slot].pose, dead.mode == 2 ? 11 : 12);
        EXPECT_GT(life.freed, life.killed + 12) << "the death pose, then the blinking";
        // The killer's score rises in the frame of the kill, the other's not.
        const frame_state &before = states[life.killed - 2], &after = states[life.killed];
        EXPECT_EQ((after.score[0] > before.score[0] ? 1 : 0) + (after.score[1] > before.score[1] ? 1 : 0), 1);
    }
}

TEST_F(stage_run, the_boss_enters_summons_fires_and_falls_to_the_shots_of_two_players)
{
    const frame_state* states = record->states;
    std::vector<object_life> bosses = lives_of(stage_boss_type);
    ASSERT_EQ(bosses.size(), 1u);
    const object_life& boss = bosses[0];
    // Its modes: the entry, the summoning, the attack (and again), the death.
    ASSERT_GE(boss.modes.size(), 4u);
    EXPECT_EQ(boss.modes[0], 0);
    EXPECT_EQ(boss.modes[1], 2);
    EXPECT_EQ(boss.modes[2], 1);
    EXPECT_EQ(boss.modes.back(), 3);
    EXPECT_EQ(states[boss.created].slot[boss.slot].hit_points, stage_boss_hit_points) << "two players";

    // The summonings fill spawn groups 1 and 2 with shooters beside it.
    int summoned = first_frame(boss.created, [](const frame_state& s) { return s.groups[1] == 1 && s.groups[2] == 1; });
    ASSERT_NE(summoned, 0);
    EXPECT_LT(summoned, boss.killed);
    EXPECT_GE(lives_of(stage_shooter_type).size(), stage_shooter_wave_count + 2);
    // It fires in mode 1: projectiles launched from its position (a frame's
    // flight from it when first seen), aimed at the riders below and left
    // of it: the next frame takes them further left and down.
    uint32_t shot = projectile_slots;
    int fired = first_frame(summoned, [&](const frame_state& s) {
        const slot_state& b = s.slot[boss.slot];
        for (uint32_t k = 0; k < projectile_slots; ++k) {
            const projectile_state& p = s.projectile[k];
            if (b.mode == 1 && p.status && std::abs(p.x - b.x) <= 3 && std::abs(p.y - b.y) <= 3) {
                shot = k;
                return true;
            }
        }
        return false;
    });
    ASSERT_NE(fired, 0);
    const projectile_state &launched = states[fired].projectile[shot], &flown = states[fired + 1].projectile[shot];
    ASSERT_NE(flown.status, 0);
    EXPECT_LT(states[fired].rider_x[0], states[fired].slot[boss.slot].x);
    EXPECT_LT(flown.x, launched.x) << "toward the riders";
    EXPECT_LT(flown.y, launched.y) << "down to them";

    // Its defeat: the flow's step 0 to 1 in the frame of the kill, mode 3.
    ASSERT_NE(boss.killed, 0);
    EXPECT_EQ(states[boss.killed - 1].phase_step, 0);
    EXPECT_EQ(states[boss.killed].phase_step, 1);
    EXPECT_EQ(states[boss.killed].slot[boss.slot].mode, 3);
    // Mode 3 raises the scene event (state 7) and later the second advance.
    int event = first_frame(boss.killed, [](const frame_state& s) { return s.scene_event != 0; });
    ASSERT_NE(event, 0);
    EXPECT_EQ(states[event].slot[boss.slot].state, 7);
    int advanced = first_frame(event, [&](const frame_state& s) { return s.slot[boss.slot].state == 8; });
    ASSERT_NE(advanced, 0);
    EXPECT_EQ(states[advanced].phase_step, states[advanced - 1].phase_step + 1);
}

TEST_F(stage_run, the_stage_ends_through_the_tally_and_the_blank_out_into_stage_1)
{
    const frame_state* states = record->states;
    std::vector<object_life> bosses = lives_of(stage_boss_type);
    ASSERT_EQ(bosses.size(), 1u);
    // The play phase's steps after the defeat, then phase 5 and its steps.
    std::vector<std::pair<int, int>> steps;
    int next = 0;
    for (int f = bosses[0].killed; f <= record->frames && !next; ++f) {
        std::pair<int, int> step = {states[f].phase, states[f].phase_step};
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
        if (states[f].phase == 2)
            next = f;
    }
    const std::vector<std::pair<int, int>> expected = {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6},
                                                       {5, 0}, {5, 1}, {5, 2}, {2, 0}};
    EXPECT_EQ(steps, expected);
    ASSERT_NE(next, 0);
    // The tally pays the reward: the scores rise during step 4.
    int tally = first_frame(bosses[0].killed, [](const frame_state& s) { return s.phase == 4 && s.phase_step == 4; });
    ASSERT_NE(tally, 0);
    EXPECT_GT(total_score(states[next]), total_score(states[tally]));
    // Stage 1's title and then its play with both riders.
    EXPECT_EQ(states[next].stage, 1);
    int play = first_frame(next, [](const frame_state& s) { return s.phase == 4; });
    ASSERT_NE(play, 0);
    EXPECT_EQ(states[play].stage, 1);
    EXPECT_EQ(states[record->frames].stage, 1);
    EXPECT_NE(states[record->frames].rider_status[0], 0);
    EXPECT_NE(states[record->frames].rider_status[1], 0);
}

// The stage pack only adds to the rider pack: the riders, the flow and the
// stage it is grown from keep every byte they had, but for stage 0's wave
// lists and shift and the table entries that the rider pack held at 0 (the
// empty slot group 0, the player slot table, the boss and projectile tables).
TEST(stage_pack, keeps_every_byte_of_the_rider_pack_but_stage_0s_wave_lists_and_empty_entries)
{
    const synthetic_program riders = rider_program(), stage = stage_program();
    for (uint32_t a = 0; a < riders.image.size(); ++a) {
        if (!riders.presence[a] || (stage.presence[a] && stage.image[a] == riders.image[a]))
            continue;
        bool wave_lists = (a >= 0x016D9C && a < 0x016DA4) || a == 0x016DDC;
        EXPECT_TRUE(stage.presence[a] && (wave_lists || riders.image[a] == 0)) << std::hex << a;
    }
}

// ---- The real programs ----

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the arcade edition's run of the stage
// script: the board hashes carry the shooters, their projectiles, the boss
// and the flow into stage 1, the picture hashes the objects on the stage,
// the sound hashes their sounds and the boss's tune. A change to the run's
// behaviour changes them: record them again, on purpose, from the failure's
// message.
constexpr uint64_t board_digest = 0xE78FCC5F25693899;
constexpr uint64_t video_digest = 0xF43BBBE789422FE0;
constexpr uint64_t sound_digest = 0xCFA2EF0EE86C99F8;
// The extended edition's digests of the same game, reached through its
// splash, ARCADE and the rider choice (stage_menu_script).
constexpr uint64_t extended_board_digest = 0xF0BD654E83CC04CE;
constexpr uint64_t extended_video_digest = 0xA0291805612AEBF5;
constexpr uint64_t extended_sound_digest = 0x360F59104439DC78;

struct stage_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("stage_program_runs", "dustmoor.assets", write_stage_pack,
                        {{"stage.script", stage_script()}, {"stage_menu.script", stage_menu_script()}});
    }
    static program_hashes hashed_run(const std::string& program, const char* script = "stage.script")
    {
        return kept_run_suite::hashed_run(program, script, stage_script_frames);
    }
};

TEST_F(stage_program_runs, the_arcade_edition_repeats_the_hash_files_of_the_stage_exactly_and_keeps_their_digests)
{
    program_hashes first = hashed_run(arcade_program);
    expect_same_hashes(first, hashed_run(arcade_program), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

// The extended edition's run of the same game, reached by keys through its
// menus; it repeats exactly, and from the riders' walk through stage 1's
// start its picture is the arcade edition's, the menus' frames later, but
// for the frames of blinking (the riders' entries, the dying shooters, the
// hurt boss), which follow the frame counter's own phase.
TEST_F(stage_program_runs, the_extended_edition_reaches_the_stage_through_its_menus_and_keeps_its_digests)
{
    program_hashes first = hashed_run(extended_program, "stage_menu.script");
    expect_same_hashes(first, hashed_run(extended_program, "stage_menu.script"), "two runs");
    std::vector<std::string> ours = lines_of(first.video), arcade = lines_of(hashed_run(arcade_program).video);
    ASSERT_EQ(ours.size(), arcade.size());
    size_t same = 0, compared = 0;
    for (size_t frame = size_t(stage_hold_right_frame); frame + stage_menu_shift < ours.size(); ++frame, ++compared) {
        const std::string& a = ours[frame + stage_menu_shift - 1];
        const std::string& b = arcade[frame - 1];
        same += a.substr(a.find(' ')) == b.substr(b.find(' ')) ? 1 : 0;
    }
    EXPECT_GT(same, compared * 19 / 20);
    EXPECT_LT(same, compared) << "the blinking";
    expect_kept_digests(first, extended_board_digest, extended_video_digest, extended_sound_digest);
}

} // namespace
