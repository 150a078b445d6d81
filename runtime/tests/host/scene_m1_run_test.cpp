// Engine 0x0459AA's further modes in play, on the variant of the campaign
// pack whose stage 0 ends in their waves: in this process under a frame
// probe as the host feeds the campaign script's first frames, each enemy's
// modes and states in the order the run reaches them; and the real arcade
// program's run of the same pack and script, whose hash files are kept as
// digests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/enemy_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_m1.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_m1_run_frames);
// Slot groups 0 and 2: records 8 to 55.
constexpr uint32_t first_slot = 8, slot_count = 48;

using slot_state = enemy_state_slot;
struct scene_record {
    int frames;
    bool halted;
    slot_state slots[max_frames + 1][slot_count];
};
scene_record* scene = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = 0x180000 + 0x80 * (first_slot + k);
        scene->slots[frame][k] = read_enemy_state_slot(r);
    }
    scene->frames = frame;
    feed_script(script, board.frame_count);
}

// A step of a volley: the mode, the state and the sub-state.
constexpr uint16_t volley_step(uint8_t mode, uint8_t state, uint8_t sub_state)
{
    return mode_and_state(mode, uint8_t(state << 4 | (sub_state & 15)));
}

struct scene_m1_run : campaign_probe_suite<scene_record, &scene> {
    static void SetUpTestSuite()
    {
        play_program("scene_m1_run", scene_m1_program, scene_m1_script(), max_frames, on_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(max_frames)); }
    static std::vector<enemy_life> lives_of(uint16_t program, bool sub_states = false)
    {
        std::vector<enemy_life> lives = enemy_lives(scene->frames, slot_count, 3, [sub_states](int frame, uint32_t slot) {
            const slot_state& s = scene->slots[frame][slot];
            const uint16_t step =
                sub_states ? volley_step(s.mode, s.state, s.sub_state) : mode_and_state(s.mode, s.state);
            return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, step};
        });
        std::erase_if(lives, [program](const enemy_life& life) { return life.program != program; });
        return lives;
    }
};

// The enemies' lives, in the order of scene_m1_waves: the steps (mode.state)
// each goes through, in order, and whether its record is freed by the end.
TEST_F(scene_m1_run, each_enemy_goes_through_its_modes_in_order)
{
    auto m = [](uint8_t mode, uint8_t state) { return step_at{mode_and_state(mode, state)}; };
    constexpr uint8_t walk = 1, fall = 7, landed = 14, dying = 32;
    const std::vector<step_at> lands_and_walks = {m(landed, 0), m(landed, 1), m(walk, 0), m(walk, 1)};
    struct expected_life {
        std::vector<step_at> steps;
        bool freed;
    };
    const std::vector<expected_life> expected = {
        // Stand-and-shoot, shot as it stands.
        {{m(10, 1), m(dying, 0), m(dying, 4)}, true},
        // The volley shooter of mode 28: a volley, the rest, and shot.
        {{m(28, 1), m(28, 2), m(dying, 0)}, true},
        // Mode 43 finds no slow ground 37 pixels up and falls to the floor.
        {{m(fall, 0), m(fall, 2), m(landed, 0), m(walk, 0)}, true},
        // Mode 21's one volley, then the walk.
        {{m(21, 1), m(21, 2), m(walk, 0), m(walk, 1)}, true},
        // The timed jump waits for its column mark until it is shot.
        {{m(16, 1), m(dying, 0)}, true},
        // Mode 19 stands, jumps straight up, lands and walks.
        {{m(19, 1), m(19, 2), m(19, 3), m(landed, 0), m(landed, 1), m(walk, 0)}, true},
        // Mode 23 stands, rises and, with no level above, rises on out of
        // the picture.
        {{m(23, 1), m(23, 2), m(23, 3), m(23, 4), m(23, 5), m(23, 6)}, true},
        // Mode 9 stands, hops, lands and walks.
        {{m(9, 1), m(9, 2), m(9, 3), m(landed, 0), m(walk, 0)}, true},
        // Landed on ground of result 4: the stand, then the walk by the floor.
        {{m(15, 1), m(walk, 0), m(walk, 1)}, true},
        // Mode 17 finds no slow ground: the fall.
        {{m(fall, 0), m(landed, 0), m(walk, 0)}, true},
        // The knock-downs: pose, animation, blink-out, freed.
        {{m(34, 2), m(34, 3), m(34, 4)}, true},
        {{m(35, 2), m(35, 3), m(35, 4)}, true},
        // The knock-back: launch, flight, settle, blink-out.
        {{m(36, 1), m(36, 2), m(36, 3), m(36, 4)}, true},
        // The death on the upper layer: launch, fall to y 120, bounce, lie.
        {{m(42, 1), m(42, 2), m(42, 3), m(42, 4)}, false},
        // Mode 2 on the level floor hands over to the walk.
        {{m(2, 1), m(walk, 0), m(walk, 1)}, true},
        // The fixed-aim volley of mode 30, then mode 0 and the walk.
        {{m(30, 1), m(30, 2), m(0, 0), m(0, 1), m(walk, 0)}, true},
        // The slope walk of mode 3 on level ground: the walk.
        {{m(3, 1), m(walk, 0), m(walk, 1)}, true},
        // The step-up jump of mode 22: airborne, landed, the walk.
        {{m(22, 1), m(22, 2), m(landed, 0), m(walk, 0)}, true},
        // A walker: mode 0, then the walk.
        {{m(0, 0), m(0, 1), m(walk, 0), m(walk, 1)}, true},
        // Mode 20's volleys on whatever carries it, one after the other.
        {{m(20, 1), m(20, 2), m(20, 1), m(20, 2)}, false},
        // The slope walk of mode 4 on level ground: the walk.
        {{m(4, 1), m(walk, 0)}, true},
    };
    size_t e = 0;
    for (size_t w = 0; w < scene_m1_wave_count; ++w)
        for (size_t k = 0; k < scene_m1_waves[w].count; ++k, ++e) {
            ASSERT_LT(e, expected.size());
            const uint16_t program = uint16_t(scene_m1_first_program + 4 * w + k);
            SCOPED_TRACE("wave " + std::to_string(w) + ", mode " + std::to_string(scene_m1_waves[w].enemies[k].mode));
            const std::vector<enemy_life> lives = lives_of(program);
            ASSERT_EQ(lives.size(), 1u) << "each enemy comes once";
            const std::string text = life_text(lives[0], true);
            EXPECT_TRUE(in_order(lives[0], expected[e].steps)) << text;
            EXPECT_EQ(lives[0].freed != 0, expected[e].freed) << text;
        }
    EXPECT_EQ(e, expected.size());
}

// The volley shooters' sub-states (the volley's steps) in order: mode 28
// arms, waits, aims, fires, ends its volley and rests; mode 20 tracks its
// target, aims, fires and re-arms at once.
TEST_F(scene_m1_run, the_volley_shooters_step_through_their_volleys)
{
    auto s28 = [](uint8_t state, uint8_t sub_state) { return step_at{volley_step(28, state, sub_state)}; };
    auto s20 = [](uint8_t state, uint8_t sub_state) { return step_at{volley_step(20, state, sub_state)}; };
    const std::vector<enemy_life> mode_28 = lives_of(uint16_t(scene_m1_first_program + 1), true);
    ASSERT_EQ(mode_28.size(), 1u);
    EXPECT_TRUE(in_order(mode_28[0], {s28(1, 1), s28(1, 2), s28(1, 3), s28(1, 4), s28(1, 6), s28(2, 0)}))
        << life_text(mode_28[0]);
    const std::vector<enemy_life> mode_20 = lives_of(uint16_t(scene_m1_first_program + 4 * 6), true);
    ASSERT_EQ(mode_20.size(), 1u);
    EXPECT_TRUE(in_order(mode_20[0], {s20(1, 1), s20(1, 2), s20(1, 3), s20(1, 4), s20(2, 0), s20(1, 1)}))
        << life_text(mode_20[0]);
}

// The kept run: the arcade program on the same pack and script.
struct scene_m1_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_m1_program_runs", "scene_m1.assets", write_scene_m1_pack,
                        {{"scene_m1.script", scene_m1_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_m1_program_runs, the_arcade_edition_keeps_the_digests_of_the_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_m1.script", scene_m1_run_frames);
    expect_kept_digests(hashes, 0xA92ED894B0EDC8C6, 0x607D5C2A25D5EDA5, 0x9B35B93636D4144E);
}

} // namespace
