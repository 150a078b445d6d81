// Barrier pieces struck while the camera holds, in play on the variant of
// the campaign pack whose stage 0 ends in them: in this process under a
// frame probe as the host feeds the campaign script's first frames, each
// object's type states in the order the run reaches them and the terrain
// cells their deaths rewrite; and the real arcade program's run of the same
// pack and script, whose hash files are kept as digests.
#include <gtest/gtest.h>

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
#include "runtime/tests/host/scene_t2b.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_t2b_run_frames);
constexpr uint32_t first_slot = 8, slot_count = 48;
using run_record = held_scene_record<max_frames, slot_count>;
run_record* record = nullptr;
input_script* script = nullptr;
terrain_copy terrain_before;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    record->read_frame(frame, first_slot, terrain_before);
    feed_script(script, board.frame_count);
}

struct scene_t2b_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_t2b_run", scene_t2b_program, scene_t2b_script(), max_frames, on_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(max_frames)); }
};

using object_life = slot_life;

object_life life_of(uint32_t routine)
{
    return routine_life(*record, first_slot, slot_count, scene_t2b_type(routine), routine);
}

// The barrier pieces, struck by the riders' shots once the camera holds:
// the first to die (pose step 254) opens the terrain (250: the cells under
// its screen points change that frame) and falls (249) and lands (248); the
// other, still in its damage watch, is sent by the controlling object's
// signal to 253 in the same frame and takes its own death's pose step and
// fall, where the riders' shots strike it again (its contact stays
// strikable) and it opens the terrain once more, to no change, before it
// lands. Both are freed once their animations end.
TEST_F(scene_t2b_run, the_barrier_pieces_die_open_the_terrain_and_fall_while_the_camera_holds)
{
    const object_life first = life_of(0x024CEA);
    ASSERT_EQ(first.states, state_list({1, 254, 250, 249, 248})) << text_of(first);
    const int died = first.state_frames[1], opened = first.state_frames[2];
    EXPECT_EQ(record->hold[died - 1], 1) << "the piece is struck only while the camera holds";
    EXPECT_EQ(record->hold[first.created], 0) << "it stood before the camera held";
    EXPECT_NE(record->cells_changed[opened], 0) << "the terrain is opened";
    EXPECT_EQ(record->special[opened], 0x180000 + 0x80 * life_of(0x026430).slot)
        << "the controlling object is the hopping one";
    EXPECT_NE(first.freed, 0);

    const object_life second = life_of(0x024D16);
    ASSERT_EQ(second.states, state_list({1, 253, 252, 251, 254, 250, 249, 248})) << text_of(second);
    EXPECT_EQ(second.state_frames[1], opened) << "the signal reaches the other piece's watch in the same frame";
    EXPECT_EQ(record->cells_changed[second.state_frames[5]], 0)
        << "its own opening writes the same blocks at the same points again";
    EXPECT_NE(second.freed, 0);
}

// The wreck under the first piece: the piece's fall (one of the six
// strikers 0x180900-0x180BFF) strikes it, the hit takes its hit points and
// it dies; 12 frames later it rewrites the map under itself, frees itself
// and calls the riders (scroll-mode bit 5).
TEST_F(scene_t2b_run, the_falling_barrier_piece_strikes_the_wreck_which_rewrites_the_map_and_calls_the_riders)
{
    const object_life piece = life_of(0x024CEA);
    const object_life wreck = life_of(0x024F80);
    ASSERT_EQ(wreck.states, state_list({1, 254})) << text_of(wreck);
    ASSERT_GE(piece.state_frames.size(), 4u);
    const int died = wreck.state_frames[1];
    EXPECT_GT(died, piece.state_frames[3]) << "the piece was falling: " << text_of(piece);
    EXPECT_EQ(record->kill_flag[died], 1);
    EXPECT_EQ(wreck.freed, died + 12);
    EXPECT_NE(record->cells_changed[wreck.freed], 0) << "the map under the wreck is rewritten";
    EXPECT_EQ(record->kill_flag[wreck.freed], 0);
    EXPECT_EQ(record->scroll_mode[wreck.freed - 1] & 0x20, 0);
    EXPECT_NE(record->scroll_mode[wreck.freed] & 0x20, 0) << "the riders are called";
}

// The falling platform, set up into state 4, comes in the scroll to a
// rider on foot, which lifts it (it is a platform no more) and carries it;
// as its state is 4 the rider lets it go again once the lift's stop ends,
// and it stays in state 4 where it was let go.
TEST_F(scene_t2b_run, a_rider_lifts_the_falling_platform_and_lets_it_go)
{
    const object_life platform = life_of(0x020ABE);
    ASSERT_EQ(platform.states, state_list({4})) << text_of(platform);
    EXPECT_EQ(platform.freed, 0);
    const uint32_t k = platform.slot - first_slot;
    EXPECT_NE(record->slots[platform.created][k].contact & 0x10, 0) << "a platform";
    int lifted = 0;
    for (int f = platform.created; f <= record->frames && lifted == 0; ++f)
        if ((record->slots[f][k].contact & 0x10) == 0)
            lifted = f;
    ASSERT_NE(lifted, 0) << "lifted";
    // While carried it is at its rider's x; let go, it stays still.
    const int carried = lifted + 8;
    const uint16_t x = record->slots[carried][k].x;
    EXPECT_TRUE(x == record->rider_x[carried][0] || x == record->rider_x[carried][1]) << x;
    const uint16_t rest = record->slots[record->frames][k].x;
    EXPECT_EQ(record->slots[record->frames - 60][k].x, rest);
    EXPECT_NE(rest, record->rider_x[record->frames][0]);
    EXPECT_NE(rest, record->rider_x[record->frames][1]);
}

// The kept run: the arcade program on the same pack and script.
struct scene_t2b_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_t2b_program_runs", "scene_t2b.assets", write_scene_t2b_pack,
                        {{"scene_t2b.script", scene_t2b_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_t2b_program_runs, the_arcade_edition_keeps_the_digests_of_the_barrier_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_t2b.script", scene_t2b_run_frames);
    expect_kept_digests(hashes, 0xB77F50627407C25A, 0x9E013BBAE6A564DC, 0x9DDB52A48C1B96DF);
}

} // namespace
