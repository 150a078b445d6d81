// More stage objects in play on the variant of the campaign pack whose
// stage 0 brings them: in this process under a frame probe as the host feeds
// the campaign script's first frames, each object's type states in the
// order the run reaches them and the map cells the block drawer rewrites;
// and the real arcade program's run of the same pack and script, whose hash
// files are kept as digests.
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
#include "runtime/tests/host/scene_t2c.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_t2c_run_frames);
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

struct scene_t2c_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_t2c_run", scene_t2c_program, scene_t2c_script(), max_frames, on_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(max_frames)); }
};

using object_life = slot_life;

object_life life_of(uint32_t routine)
{
    return routine_life(*record, first_slot, slot_count, scene_t2c_type(routine), routine);
}

// The simple set pieces, each set up into state 1 and left to its own
// step: the two that slide left at six pixels a frame leave the picture
// (and its cull rectangle) within 70 frames, the drifting ones later and
// the still ones only as the scroll takes them out of the rectangle; the
// piece ended by its animation goes when its stream marks the end.
TEST_F(scene_t2c_run, the_simple_set_pieces_slide_drift_or_stand_until_they_are_culled_or_their_animation_ends)
{
    struct row {
        uint32_t routine;
        int shortest, longest; // frames from creation to freeing
    };
    const row rows[] = {
        {0x041BF6, 20, 70},  {0x041C62, 20, 70},   {0x041E1A, 71, 200},  {0x04222E, 71, 200}, {0x042294, 71, 200},
        {0x04233C, 201, 400}, {0x04238C, 201, 400}, {0x0423B0, 201, 400}, {0x042570, 1, 20},
    };
    for (const row& r : rows) {
        const object_life piece = life_of(r.routine);
        EXPECT_EQ(piece.states, state_list({1})) << r.routine << ": " << text_of(piece);
        ASSERT_NE(piece.freed, 0) << r.routine;
        EXPECT_GE(piece.freed - piece.created, r.shortest) << r.routine << ": " << text_of(piece);
        EXPECT_LE(piece.freed - piece.created, r.longest) << r.routine << ": " << text_of(piece);
    }
}

// The standing two-colour pieces rest in state 1 (the one whose every
// other entry sets it up again, too); the explosion ends with its
// animation; the block drawer drifts for 32 frames, draws its blocks into
// the map (the terrain cells change that frame, off the scroll's own
// cadence) and frees itself 32 frames later.
TEST_F(scene_t2c_run, the_standing_pieces_rest_the_explosion_ends_and_the_block_drawer_rewrites_the_map)
{
    for (uint32_t routine : {0x028F8Cu, 0x028FF8u}) {
        const object_life piece = life_of(routine);
        EXPECT_EQ(piece.states, state_list({1})) << routine << ": " << text_of(piece);
    }
    const object_life explosion = life_of(0x02583E);
    EXPECT_EQ(explosion.states, state_list({1})) << text_of(explosion);
    EXPECT_NE(explosion.freed, 0);

    const object_life drawer = life_of(0x025668);
    ASSERT_EQ(drawer.states, state_list({1, 2})) << text_of(drawer);
    const int drawn = drawer.state_frames[1];
    EXPECT_EQ(drawn - drawer.created, 32);
    EXPECT_NE(record->cells_changed[drawn], 0) << "the blocks are drawn";
    EXPECT_EQ(record->cells_changed[drawn - 1], 0);
    EXPECT_EQ(drawer.freed, drawn + 32);
}

// The stage flash's eight launched pieces, created in their own records
// after the hopping special object has made itself the stage's special
// object: each is set up into state 1 and stays until the special object
// is gone, then frees itself in the next frame.
TEST_F(scene_t2c_run, the_launched_pieces_stay_until_the_special_object_is_gone)
{
    const object_life special = life_of(0x026430);
    ASSERT_NE(special.freed, 0) << text_of(special);
    for (uint32_t routine : {0x0273B4u, 0x0273C8u, 0x0273DCu, 0x0273F0u, 0x027404u, 0x027418u, 0x02742Cu, 0x027440u}) {
        const object_life piece = life_of(routine);
        EXPECT_EQ(piece.states, state_list({1})) << routine << ": " << text_of(piece);
        EXPECT_GT(piece.created, special.created);
        EXPECT_TRUE(piece.freed == special.freed || piece.freed == special.freed + 1)
            << routine << ": " << text_of(piece) << "; the special object: " << text_of(special);
    }
}

// The caption walker of variant 0 walks in, stops and turns, plays its
// animation twice and, not the variant that captions, rests in state 6;
// the piece thrown to the ground line lands on it (state 2).
TEST_F(scene_t2c_run, the_caption_walker_walks_stops_and_rests_and_the_thrown_piece_lands_on_the_ground_line)
{
    const object_life walker = life_of(0x0265AE);
    ASSERT_EQ(walker.states, state_list({1, 2, 3, 6})) << text_of(walker);
    EXPECT_EQ(walker.state_frames[1] - walker.created, 40) << "variant 0 walks 40 frames";
    const object_life piece = life_of(0x02B17C);
    EXPECT_EQ(piece.states, state_list({1, 2})) << text_of(piece);
}

// The thrown explosive, aimed at a rider, explodes where it meets the
// ground (state 2) and ends with the explosion's animation; the thrown
// piece keeps type state 1 (its steps go by its own sub-state) until it
// frees itself; the bouncing piece bounces once on the ground (state 2).
TEST_F(scene_t2c_run, the_thrown_pieces_explode_land_and_bounce)
{
    const object_life explosive = life_of(0x024818);
    ASSERT_EQ(explosive.states, state_list({1, 2})) << text_of(explosive);
    EXPECT_NE(explosive.freed, 0);
    const object_life thrown = life_of(0x029028);
    EXPECT_EQ(thrown.states, state_list({1})) << text_of(thrown);
    EXPECT_NE(thrown.freed, 0);
    const object_life bouncing = life_of(0x02B332);
    EXPECT_EQ(bouncing.states, state_list({1, 2})) << text_of(bouncing);
}

// The zoom pulses of lists 1 and 2 pulse until their lifetime or the scroll
// ends them; the strip scrolls on to the run's end; the wobble that lasts
// only while the camera holds, created before it holds, frees itself at its
// first step.
TEST_F(scene_t2c_run, the_set_piece_steppers_pulse_scroll_and_end_with_the_camera_hold)
{
    for (uint32_t routine : {0x0413A8u, 0x0413C6u}) {
        const object_life pulse = life_of(routine);
        EXPECT_EQ(pulse.states, state_list({1})) << routine << ": " << text_of(pulse);
        EXPECT_NE(pulse.freed, 0);
        EXPECT_LE(pulse.freed - pulse.created, 417);
    }
    const object_life strip = life_of(0x041BB2);
    EXPECT_EQ(strip.states, state_list({1})) << text_of(strip);
    EXPECT_EQ(strip.freed, 0);
    const object_life wobble = life_of(0x0414E8);
    EXPECT_EQ(wobble.states, state_list({1})) << text_of(wobble);
    EXPECT_EQ(record->hold[wobble.created], 0);
    EXPECT_EQ(wobble.freed, wobble.created + 1);
}

// The liftable angled piece, set up, waits in state 1 for a rider to take
// it; the boarding carrier waits in state 1 for its map position, which
// the campaign's short first stage never reaches.
TEST_F(scene_t2c_run, the_liftable_piece_and_the_boarding_carrier_wait_in_state_1)
{
    for (uint32_t routine : {0x04278Cu, 0x0425C4u}) {
        const object_life piece = life_of(routine);
        EXPECT_EQ(piece.states, state_list({1})) << routine << ": " << text_of(piece);
    }
}

// With the throw of a held object in the shot cycle's table, the falling
// platform lifted in its state 4 is still let go, never thrown: the rider's
// control lets go of a held object in state 4 or above in the frame after
// the lift's stop ends, before any shot.
TEST_F(scene_t2c_run, the_lifted_falling_platform_in_state_4_is_let_go_not_thrown)
{
    const object_life platform = life_of(0x020ABE);
    ASSERT_EQ(platform.states, state_list({4})) << text_of(platform);
    const uint32_t k = platform.slot - first_slot;
    int lifted = 0;
    for (int f = platform.created; f <= record->frames && lifted == 0; ++f)
        if ((record->slots[f][k].contact & 0x10) == 0)
            lifted = f;
    ASSERT_NE(lifted, 0) << "lifted";
    const uint16_t rest = record->slots[record->frames][k].x;
    EXPECT_EQ(record->slots[record->frames - 60][k].x, rest) << "let go, it stays";
}

// The kept run: the arcade program on the same pack and script.
struct scene_t2c_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_t2c_program_runs", "scene_t2c.assets", write_scene_t2c_pack,
                        {{"scene_t2c.script", scene_t2c_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_t2c_program_runs, the_arcade_edition_keeps_the_digests_of_the_set_piece_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_t2c.script", scene_t2c_run_frames);
    expect_kept_digests(hashes, 0x52EF71F9BFD591F4, 0x8016A4EF3A018D32, 0xA129FBC523FC2350);
}

} // namespace
