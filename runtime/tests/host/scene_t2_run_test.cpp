// The stage objects that the campaign leaves out, in play on the variant of
// the campaign pack whose stage 0 brings them: in this process under a frame
// probe as the host feeds the campaign script's first frames, each object's
// type states in the order the run reaches them, the scene pointers they
// take, and the terrain cells their deaths rewrite; and the real arcade
// program's run of the same pack and script, whose hash files are kept as
// digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_slot_probe.h"
#include "runtime/tests/host/scene_t2.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_t2_run_frames);
constexpr uint32_t first_slot = 8, slot_count = 48; // slot groups 0 and 2
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status, type, state, chain;
    bool head;
};
struct run_record {
    int frames;
    bool halted;
    uint8_t stage[max_frames + 1];
    uint8_t kill_flag[max_frames + 1]; // object_flag_104317
    uint8_t scroll_mode[max_frames + 1];
    uint32_t special[max_frames + 1]; // script_pointer_106158
    uint32_t scene[max_frames + 1];   // script_pointer_10615c
    uint16_t cells_changed[max_frames + 1];
    slot_state slots[max_frames + 1][slot_count];
};
run_record* record = nullptr;
input_script* script = nullptr;
terrain_copy terrain_before;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    record->stage[frame] = read_flow_bytes().stage;
    record->kill_flag[frame] = read_work_byte(object_flag_104317);
    record->scroll_mode[frame] = read_work_byte(scroll_mode_106118);
    record->special[frame] = read_work_long(script_pointer_106158);
    record->scene[frame] = read_work_long(script_pointer_10615c);
    record->cells_changed[frame] = changed_terrain_cells(terrain_before, frame);
    read_slot_heads(record->slots[frame], first_slot);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

struct scene_t2_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_t2_run", scene_t2_program, scene_t2_script(), max_frames, on_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(max_frames)); }
};

using object_life = slot_life;

object_life life_of(uint32_t routine)
{
    return routine_life(*record, first_slot, slot_count, scene_t2_type(routine), routine);
}

// The wrecks, shot by the riders: each raises the kill flag as it dies and
// lowers it 12 frames later, when it rewrites the terrain under itself and
// calls on the riders (0x024F80 with scroll-mode bit 5, 0x0250D6 with bit 4,
// for whose clearing it then waits). 0x0250D6 took the scene pointer at its
// set-up.
TEST_F(scene_t2_run, the_wrecks_die_rewrite_the_terrain_and_call_the_riders)
{
    struct wreck {
        uint32_t routine;
        std::vector<uint8_t> states;
        uint8_t mode_bit;
    };
    for (const wreck& w :
         {wreck{0x024F80, state_list({1, 254}), 0x20}, wreck{0x0250D6, state_list({1, 254, 253}), 0x10}}) {
        SCOPED_TRACE(w.routine);
        const object_life life = life_of(w.routine);
        ASSERT_EQ(life.states, w.states) << text_of(life);
        const int died = life.state_frames[1];
        EXPECT_EQ(record->kill_flag[died], 1);
        // 0x024F80 frees itself with the rewrite, 0x0250D6 takes its next
        // state (the flag is the two wrecks' own, lowered by the first
        // rewrite).
        const int rewrite = w.routine == 0x024F80 ? life.freed : life.state_frames[2];
        EXPECT_EQ(rewrite, died + 12) << "the rewrite comes 12 frames after the death";
        EXPECT_EQ(record->kill_flag[rewrite], 0);
        EXPECT_NE(record->cells_changed[rewrite], 0) << "the terrain under the wreck is rewritten";
        EXPECT_EQ(record->scroll_mode[rewrite - 1] & w.mode_bit, 0);
        EXPECT_NE(record->scroll_mode[rewrite] & w.mode_bit, 0) << "the riders are called";
        if (w.routine == 0x0250D6) {
            EXPECT_EQ(record->scene[life.created], 0x180000 + 0x80 * life.slot) << text_of(life);
        }
    }
}

// The scripted moment: the signalled scenery takes the scene pointer and
// plays its animation on the signal that the hopping special object's set-up
// sends it; the hopping object takes the special pointer, drifts to the
// floor and plays its landing; the jumper waits until the wrecks' kill flag
// sends it up, lands and leaves; the approacher and the barrier pieces, set
// up, take their first states.
TEST_F(scene_t2_run, the_scripted_objects_follow_their_signals)
{
    const object_life scenery = life_of(0x026322);
    EXPECT_EQ(scenery.states, state_list({1, 2, 1})) << text_of(scenery);
    EXPECT_EQ(record->scene[scenery.created], 0x180000 + 0x80 * scenery.slot);
    const object_life hopper = life_of(0x026430);
    EXPECT_EQ(hopper.states, state_list({1, 2, 3})) << text_of(hopper);
    EXPECT_EQ(record->special[hopper.created], 0x180000 + 0x80 * hopper.slot);
    ASSERT_EQ(scenery.state_frames.size(), 3u);
    EXPECT_EQ(scenery.state_frames[1], hopper.created + 1) << "the hopper's set-up signals the scenery";
    const object_life jumper = life_of(0x0267A2);
    ASSERT_EQ(jumper.states, state_list({1, 255, 254, 253, 252})) << text_of(jumper);
    EXPECT_EQ(record->kill_flag[jumper.state_frames[1]], 1) << "the kill flag sends the jumper up";
    for (uint32_t routine : {0x0260E4u, 0x026268u, 0x0269BEu, 0x024CEAu, 0x024D16u}) {
        const object_life life = life_of(routine);
        ASSERT_FALSE(life.states.empty()) << routine;
        EXPECT_EQ(life.states[0], 1) << routine << ": " << text_of(life);
    }
}

// Every set-up-only type, scenery sprite, program-driven object and simple
// set piece that comes is set up (state 1); the scenery sprites and the
// culled types are freed again, by the scroll or their rectangles.
TEST_F(scene_t2_run, the_plain_types_are_set_up_and_leave)
{
    for (uint32_t routine : {0x02097Eu, 0x0209AEu, 0x0209E0u, 0x022F22u, 0x022F78u, 0x021826u, 0x02189Au,
                             0x025BD4u, 0x025BECu, 0x025C1Cu, 0x025C34u, 0x025C4Cu, 0x0263B4u, 0x02595Cu, 0x04106Eu,
                             0x0410A6u, 0x0410DEu}) {
        SCOPED_TRACE(routine);
        const object_life life = life_of(routine);
        ASSERT_FALSE(life.states.empty());
        EXPECT_EQ(life.states[0], 1) << text_of(life);
    }
    for (uint32_t routine : {0x025BD4u, 0x021826u, 0x02189Au})
        EXPECT_NE(life_of(routine).freed, 0) << routine;
}

// The kept run: the arcade program on the same pack and script.
struct scene_t2_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_t2_program_runs", "scene_t2.assets", write_scene_t2_pack,
                        {{"scene_t2.script", scene_t2_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_t2_program_runs, the_arcade_edition_keeps_the_digests_of_the_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_t2.script", scene_t2_run_frames);
    expect_kept_digests(hashes, 0xABBBE26B2E5554D7, 0x2E07086182844AEC, 0x65A1F888A938B730);
}

} // namespace
