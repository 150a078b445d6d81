// The terrain scene of the motion engines 0x04B894, 0x0490E6 and 0x04AF92 end
// to end: the scene pack's waves bring in walkers over slopes, ground of
// result 4, a block and a high wall, and enemies started in the engines'
// knock-down, knock-back, leap, climb and shooter modes. First the program in
// this process under a frame probe, which logs each enemy's modes; then the
// real arcade program, whose board, picture and sound hash files must repeat
// exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_m2_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = 6000;
constexpr uint32_t first_slot = 8, slots = 32; // the slot group's records
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status;
    uint8_t mode, state, mark;
    uint8_t chain; // the head's record count
    uint16_t program;
    int16_t x, y;
};
struct run_record {
    int frames;
    bool halted;
    slot_state states[max_frames + 1][slots];
};
run_record* record = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    for (uint32_t k = 0; k < slots; ++k) {
        uint32_t r = record_of(first_slot + k);
        record->states[frame][k] = {read_sprite_byte(r + 0x02), read_sprite_byte(r + 0x2A),
                                    read_sprite_byte(r + 0x73), read_sprite_byte(r + 0x74), read_sprite_byte(r + 0x21),
                                    read_sprite_word(r + 0x22), int16_t(read_sprite_word(r + 0x50)),
                                    int16_t(read_sprite_word(r + 0x54))};
    }
    record->frames = frame;
}

child_result run_scene(int frames)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] { record->halted = run_watched_boot(scene_m2_program(), frames, on_frame); });
}

struct scene_m2_run : shared_record_suite<run_record, &record> {};

std::vector<enemy_life> probed_lives(uint8_t chain)
{
    return enemy_lives(record->frames, slots, chain, [](int frame, uint32_t slot) {
        const slot_state& s = record->states[frame][slot];
        return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
    });
}

// A step of a life: mode.state, at a height (any when none).
step_at at(uint8_t mode, uint8_t state, int16_t y = step_at::any_height) { return {mode_and_state(mode, state), y}; }

// Heights the enemies stand at: the ground, the plateau and the block, the
// ledges' tops.
constexpr int16_t ground = 63, plateau = 95, on_block = 95, low_ledge = 159, high_ledge = 191;

TEST_F(scene_m2_run, each_enemy_goes_through_its_modes_over_the_slopes_the_block_the_wall_and_the_ledges)
{
    child_result result = run_scene(max_frames);
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));

    std::vector<enemy_life> lives = probed_lives(3);
    for (const enemy_life& life : probed_lives(6))
        lives.push_back(life);
    struct expected_steps {
        std::vector<step_at> steps;
        bool freed; // blinked out, or left the picture
    };
    // By the enemies' order in the waves.
    const expected_steps expected[scene_m2_enemy_count] = {
        // Down the slope, onto ground of result 4, the jump onto the block,
        // the landing on result 4, the turn at the wall, the jump onto the
        // block from its left, the slope up and down on the way back.
        {{at(4, 1), at(2, 1, ground), at(22, 1), at(14, 1, on_block), at(15, 1, ground), at(2, 1), at(22, 1),
          at(15, 1, ground), at(3, 1), at(4, 1)},
         true},
        {{at(3, 1), at(1, 1, plateau), at(4, 1), at(2, 1, ground), at(22, 1), at(14, 1, on_block), at(15, 1, ground),
          at(2, 1), at(22, 1), at(3, 1), at(4, 1)},
         true},
        // Knocked down in the air: the drop, the fall's landing, the pose and
        // the blink-out.
        {{at(34, 1), at(34, 2), at(34, 3), at(34, 4)}, true},
        {{at(34, 1), at(34, 2, ground), at(34, 3), at(34, 4)}, true},
        {{at(35, 1), at(35, 2, ground), at(35, 3), at(35, 4)}, true},
        // Knocked back: the launch, the flight and its landing's hop.
        {{at(36, 1), at(36, 2), at(36, 3), at(36, 4)}, true},
        {{at(36, 1), at(36, 2), at(36, 3)}, true},
        // The leap when its column comes, the landing on result 4.
        {{at(16, 1), at(16, 2), at(16, 3), at(15, 0, ground), at(2, 1)}, true},
        // The climb from the plateau onto the high ledge: the crouch, the
        // rise, the catch, the second rise, the fall and the landing on the
        // face, where it turns.
        {{at(8, 1, plateau), at(8, 2), at(8, 3), at(8, 4), at(8, 5), at(8, 6), at(8, 7, high_ledge),
          at(1, 0, high_ledge)},
         false},
        // The stand and its shooter sequence, again and again.
        {{at(10, 1, low_ledge), at(10, 2), at(10, 3), at(10, 1), at(10, 2), at(10, 3)}, false},
        // The rider's shooter sequence, then the walk off the ledge.
        {{at(21, 1), at(21, 2), at(1, 0), at(6, 0, low_ledge), at(14, 0, plateau)}, true},
        // Mode 10 picks the walk by the speed; it walks under its volleys.
        {{at(1, 0), at(1, 1)}, true},
    };
    for (uint32_t k = 0; k < scene_m2_enemy_count; ++k) {
        const scene_m2_enemy& enemy = scene_m2_enemies[k / scene_m2_per_wave][k % scene_m2_per_wave];
        SCOPED_TRACE(enemy.name);
        const enemy_life* life = nullptr;
        for (const enemy_life& l : lives)
            if (l.program == scene_m2_first_program + k)
                life = &l;
        ASSERT_NE(life, nullptr);
        EXPECT_TRUE(in_order(*life, expected[k].steps)) << life_text(*life, true);
        EXPECT_EQ(life->freed != 0, expected[k].freed) << life_text(*life, true);
    }
}

// ---- The real program ----

const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the arcade program's run: the board
// hashes carry the enemies and the demo's riders, the picture hashes the
// stage and the enemies' sprites, the sound hashes the riders' and the
// enemies' sounds. A change to the run's behaviour changes them: record
// them again, on purpose, from the failure's message.
constexpr uint64_t board_digest = 0x652C93C116211F54;
constexpr uint64_t video_digest = 0xA4E3E6B7C28C118C;
constexpr uint64_t sound_digest = 0xEB810458C7FAA752;

struct scene_m2_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_m2_runs", "dustmoor.assets", write_scene_m2_pack, {{"scene_m2.script", scene_m2_script}});
    }
    static program_hashes hashed_run()
    {
        return kept_run_suite::hashed_run(arcade_program, "scene_m2.script", scene_m2_script_frames);
    }
};

TEST_F(scene_m2_program_runs, the_arcade_program_repeats_the_hash_files_of_the_scene_exactly_and_keeps_its_digests)
{
    program_hashes first = hashed_run();
    expect_same_hashes(first, hashed_run(), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

} // namespace
