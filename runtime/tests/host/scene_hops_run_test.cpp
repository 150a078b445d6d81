// Enemies on the behaviour tables end to end: the hop stage's waves bring in
// walkers on the four tables and enemies started in the tables' leaps, hops,
// stands and vertical moves over a stage of a ceiling, result-4 ground, a
// hill of two slopes, a gap, a step and a marked level. First the program in
// this process under a frame probe, which logs each enemy's modes; then the
// real arcade program, whose board, picture and sound hash files must repeat
// exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/enemy_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_hops_pack.h"
#include "tests/support/child_process.h"

namespace {

constexpr int max_frames = int(hop_script_frames);
constexpr uint32_t first_slot = 8, slots = 48; // the two slot groups' records
using run_record = enemy_mode_record<max_frames, slots>;
run_record* record = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    record->read_frame(frame, first_slot);
}

struct hop_run : shared_record_suite<run_record, &record> {};

std::vector<enemy_life> probed_lives(uint8_t chain)
{
    return record->lives(chain);
}

// Heights the enemies stand at: the entry (the wave's height), the ground,
// the hill's top, the gap's floor and the moving floor in it, the block's
// top, and the ride platform's top under the ceiling's left end.
constexpr int16_t ground = 63, on_hill = 95, in_gap = 55, on_block = 127, on_platform = 159;

TEST_F(hop_run, each_enemy_goes_through_the_modes_of_its_table_over_the_stage)
{
    record->frames = 0;
    record->halted = false;
    child_result result = run_in_child([] { record->halted = run_watched_boot(hop_program(), max_frames, on_frame); });
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));

    // The two platforms come first, one record each, and stay.
    std::vector<enemy_life> platforms = probed_lives(1);
    ASSERT_EQ(platforms.size(), 2u);
    for (const enemy_life& life : platforms)
        EXPECT_EQ(life.freed, 0) << life_text(life);

    struct expected_modes {
        const char* name;
        std::vector<step_at> modes;
        bool freed; // walks out of the cull rectangle before the run ends
    };
    // The walkers: each falls from the entry and lands on the ground, goes up
    // the hill's first slope, over its top and down the other, falls into the
    // gap and lands there. On 0x01E9FA and 0x01CB3C the moving floor turns
    // the walk into mode 38 and carries the walker back; on 0x01CB3C the
    // walker goes on over the step onto the block. The 0x0205E0 walker takes
    // the gap's far face for a fall and turns between modes 4 and 0 there
    // for good.
    const std::vector<step_at> walk_01e9fa = {{7}, {15, ground}, {3}, {1, on_hill}, {4}, {7}, {14, in_gap}, {38, in_gap}};
    const expected_modes expected[] = {
        {"0x01E9FA walk", walk_01e9fa, true},
        {"0x01E9FA vertical move up onto the ride platform", {{13}, {16}, {14, on_platform}, {11, on_platform}}, false},
        {"0x01E9FA leap onto the ride platform", {{8}, {1, on_platform}, {11, on_platform}}, false},
        {"0x01CB3C walk", {{7}, {15, ground}, {3}, {1, on_hill}, {4}, {7}, {14, in_gap}, {38, in_gap}, {14, on_block}}, true},
        {"0x01E9FA mode 2 to the block", {{2, ground}, {22}, {14, on_block}}, true},
        {"0x01E9FA stand 10", {{10, ground}, {1, ground}, {4}, {7}, {14, in_gap}}, true},
        {"0x01E9FA hop off the block", {{24, on_block}, {14, on_hill}}, false},
        {"0x01BDD8 walk", {{7, ground}, {1, ground}, {2}, {1, on_hill}, {3}, {6}, {7, in_gap}}, true},
        {"0x01E9FA two-stage leap", {{23, ground}, {1, on_platform}, {11, on_platform}}, false},
        {"0x01E9FA vertical move down", {{17}, {6}, {7}, {14, ground}}, true},
        {"0x0205E0 walk", {{1, ground}, {2}, {1, on_hill}, {3}, {1, in_gap}, {4, in_gap}, {0, in_gap}, {4, in_gap}, {0, in_gap}}, false},
        {"0x01E9FA stand 12", {{12, ground}, {1, ground}, {4}, {7}, {14, in_gap}}, true},
        {"0x01CB3C mode 9", {{9}, {14}, {0}, {4}, {7}, {14, in_gap}}, true},
        {"0x01CB3C two-stage leap", {{23, ground}, {1, on_platform}, {6}, {14}}, true},
        {"0x01CB3C stand 10", {{10, ground}, {1, ground}, {4}, {7}, {14, in_gap}}, true},
        {"0x01CB3C stand 12", {{12, ground}, {1, ground}, {5}, {38, in_gap}}, false},
        {"0x01CB3C vertical move while walking", {{13}, {14, ground}, {5}, {38, in_gap}}, false},
        {"0x01CB3C hop off the block", {{24, on_block}, {14, on_hill}}, false},
        {"0x01CB3C landing", {{15}, {0}, {3}, {1, on_hill}}, false},
        {"0x01BDD8 leap", {{8}, {1}}, false},
        {"0x01E9FA mode 9", {{9}, {14, ground}, {7}, {14, in_gap}, {38, in_gap}}, true},
        {"0x01E9FA mode 6", {{6}, {14}, {7}, {14}, {1, in_gap}}, false},
    };
    static_assert(sizeof(expected) / sizeof(expected[0]) == hop_enemy_count);
    std::vector<enemy_life> lives = probed_lives(3);
    ASSERT_EQ(lives.size(), hop_enemy_count);
    for (size_t k = 0; k < hop_enemy_count; ++k) {
        SCOPED_TRACE(expected[k].name);
        const enemy_life& life = lives[k];
        EXPECT_EQ(life.program, hop_first_program + k) << "the wave brings the enemies in their order";
        EXPECT_TRUE(in_order(life, expected[k].modes)) << life_text(life);
        if (expected[k].freed) {
            EXPECT_NE(life.freed, 0) << life_text(life);
        }
    }
}

// ---- The real program ----

const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the arcade program's run: the board
// hashes carry the enemies, the platforms and the demo's riders, the picture
// hashes the stage and the sprites, the sound hashes the riders' sounds. A
// change to the run's behaviour changes them: record them again, on purpose,
// from the failure's message.
constexpr uint64_t board_digest = 0xEB7EC7FD8426507F;
constexpr uint64_t video_digest = 0x6FC3D1F68AF0999E;
constexpr uint64_t sound_digest = 0x7DF8FF3A74443B93;

struct hop_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("hop_runs", "dustmoor.assets", write_hop_pack, {{"hops.script", hop_script}});
    }
    static program_hashes hashed_run() { return kept_run_suite::hashed_run(arcade_program, "hops.script", hop_script_frames); }
};

TEST_F(hop_program_runs, the_arcade_program_repeats_the_hash_files_of_the_hop_stage_exactly_and_keeps_its_digests)
{
    program_hashes first = hashed_run();
    expect_same_hashes(first, hashed_run(), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

} // namespace
