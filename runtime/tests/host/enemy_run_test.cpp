// Walking enemies end to end: the enemy pack's waves bring in walkers on the
// motion engines and on a behaviour table over a stage of a step, an edge and
// a gap. First the program in this process under a frame probe, which logs
// each enemy's modes; then the real arcade program, whose board, picture and
// sound hash files must repeat exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/enemy_pack.h"
#include "runtime/tests/host/enemy_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = 6000;
constexpr uint32_t first_slot = 8, slots = 32; // the slot group's records
using run_record = enemy_mode_record<max_frames, slots>;
run_record* record = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    record->read_frame(frame, first_slot);
}

child_result run_stage(int frames)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] {
        record->halted = run_watched_boot(enemy_program(), frames, on_frame);
    });
}

struct enemy_run : shared_record_suite<run_record, &record> {};

std::vector<enemy_life> probed_lives()
{
    return record->lives(3);
}
using mode_at = step_at;

// Modes of the shared vocabulary.
constexpr uint8_t walk = 1, jump = 5, drop = 6, fall = 7, jump_up = 8, landed = 14;
// Heights the enemies stand at: the ground, the gap's floor 8 lower, the
// blocks' tops, the overhang's and the wall's.
constexpr int16_t ground = 63, in_gap = 55, on_block = 95, on_overhang = 159, on_wall = 191;

TEST_F(enemy_run, each_enemy_walks_jumps_at_the_steps_drops_off_the_edges_falls_into_the_gap_and_lands)
{
    child_result result = run_stage(max_frames);
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));

    std::vector<enemy_life> lives = probed_lives();
    ASSERT_EQ(lives.size(), enemy_count);
    // Each starts above the ground: it drops, falls and lands. Then the
    // walk: the jump at the first step onto its block, the drop off the
    // block's edge, the gap, the second step and its edge, the marked level.
    const std::vector<mode_at> from_the_start = {{fall}, {landed, ground}, {walk}};
    const std::vector<mode_at> over_the_first_block = {{jump, ground}, {landed, on_block}, {walk},
                                                       {drop, on_block}, {landed, ground}, {walk}};
    const std::vector<mode_at> into_the_gap = {{drop, ground}, {landed, in_gap}, {walk}};
    const std::vector<mode_at> over_the_second_block = {{jump}, {landed, on_block}, {walk}, {drop, on_block},
                                                        {landed}, {walk}};
    auto join = [](std::initializer_list<std::vector<mode_at>> parts) {
        std::vector<mode_at> all;
        for (const std::vector<mode_at>& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct expected_modes {
        const char* name;
        std::vector<mode_at> modes;
    };
    const expected_modes expected[enemy_count] = {
        {"engine 0x04B894", join({from_the_start, over_the_first_block, into_the_gap, over_the_second_block})},
        // This engine walks on over ground to fall through.
        {"engine 0x0490E6", join({from_the_start, over_the_first_block, over_the_second_block})},
        // This engine jumps up from the marked level onto the overhang, and
        // from there at the wall onto its top.
        {"engine 0x0459AA", join({from_the_start, over_the_first_block, into_the_gap, over_the_second_block,
                                  {{jump_up, ground}, {walk, on_overhang}, {jump}, {landed, on_wall}}})},
        // The behaviour table comes in between the first block and the gap:
        // ground to fall through is a fall for it; at the marked level it
        // leaps onto the overhang and lands walking there.
        {"table 0x01CB3C", join({from_the_start, {{fall, ground}, {landed, in_gap}, {walk}}, over_the_second_block,
                                 {{jump_up, ground}, {walk, on_overhang}, {jump}, {landed, on_wall}}})},
    };
    for (size_t k = 0; k < enemy_count; ++k) {
        SCOPED_TRACE(expected[k].name);
        const enemy_life& life = lives[k];
        EXPECT_EQ(life.program, enemy_kinds[k].program_index) << "the waves bring the enemies in their order";
        EXPECT_TRUE(in_order(life, expected[k].modes)) << life_text(life);
        // Sooner or later each walks out of the cull rectangle.
        EXPECT_NE(life.freed, 0) << life_text(life);
    }
}

// ---- The real program ----

const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the arcade program's run: the board
// hashes carry the enemies and the demo's riders, the picture hashes the
// stage and the enemies' sprites, the sound hashes the riders' sounds. A
// change to the run's behaviour changes them: record them again, on purpose,
// from the failure's message.
constexpr uint64_t board_digest = 0x840964252A86558E;
constexpr uint64_t video_digest = 0x130A4EA9921FF959;
constexpr uint64_t sound_digest = 0xC8D48118AC0A6D8B;

struct enemy_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("enemy_runs", "dustmoor.assets", write_enemy_pack, {{"enemies.script", enemy_script}});
    }
    static program_hashes hashed_run()
    {
        return kept_run_suite::hashed_run(arcade_program, "enemies.script", enemy_script_frames);
    }
};

TEST_F(enemy_program_runs, the_arcade_program_repeats_the_hash_files_of_the_enemy_stage_exactly_and_keeps_its_digests)
{
    program_hashes first = hashed_run();
    expect_same_hashes(first, hashed_run(), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

} // namespace
