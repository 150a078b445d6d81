// The campaign's obstacles and stage objects, in this process under a frame
// probe as the host feeds the campaign script: the two-player game is played
// until the throws' stage has been left, and each object's type states are
// checked in the order the run reaches them, with what its blocks change
// in the terrain map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_obstacles.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/scene_slot_probe.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = 12000; // past stage 2's end
constexpr uint32_t first_slot = 8, slot_count = 48; // the waves' and the debris' slot groups
constexpr uint32_t layer_a_tiles = 0x601000, layer_a_tiles_end = 0x602000;
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status, type, state, chain;
    int16_t x, y;
    int16_t y_speed;
    uint8_t scale; // +0x0F
    bool head; // as the object loop walks the slots: a live record after the last chain
};
struct run_record {
    int frames;
    bool halted;
    uint8_t stage[max_frames + 1];
    uint8_t flash[max_frames + 1];
    uint8_t sway[max_frames + 1];
    uint8_t defeat_flag[max_frames + 1]; // object_flag_104317
    // The terrain cells that became solid in the frame, and layer A's cells
    // that show the blocks' metatile.
    uint16_t cells_made_solid[max_frames + 1];
    uint16_t block_tiles[max_frames + 1];
    slot_state slots[max_frames + 1][slot_count];
};
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    record->stage[frame] = read_flow_bytes().stage;
    record->flash[frame] = read_work_byte(flash_counter);
    record->sway[frame] = read_work_byte(sway_state_10619d);
    record->defeat_flag[frame] = read_work_byte(object_flag_104317);
    static uint8_t terrain[terrain_attributes_end - terrain_attributes];
    uint16_t made_solid = 0;
    for (uint32_t k = 0; k < sizeof terrain; ++k) {
        const uint8_t now = read_work_byte(terrain_attributes + k);
        made_solid = uint16_t(made_solid + (terrain[k] == 0 && now != 0));
        terrain[k] = now;
    }
    record->cells_made_solid[frame] = made_solid;
    uint16_t tiles = 0;
    for (uint32_t cell = layer_a_tiles; cell < layer_a_tiles_end; cell += 2)
        tiles = uint16_t(tiles + (tile_byte(cell + 1) == campaign_block_metatile));
    record->block_tiles[frame] = tiles;
    read_slot_heads(record->slots[frame], first_slot);
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(first_slot + k);
        slot_state& s = record->slots[frame][k];
        s.x = int16_t(read_sprite_word(r + 0x50));
        s.y = int16_t(read_sprite_word(r + 0x54));
        s.y_speed = int16_t(read_sprite_word(r + 0x7C));
        s.scale = read_sprite_byte(r + 0x0F);
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
    // The throws' stage has been left: enough.
    static stage_watch watch;
    if (watch.left(campaign_throw_stage))
        boot_probe.done = true;
}

struct campaign_obstacles_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite() { play("campaign_obstacles_run", max_frames, on_frame, &script); }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_played(max_frames, "the throws' stage")); }
};

// One object's life in a slot: the frames it came and went, its type
// states in the order it took them, and its positions then.
struct object_life : slot_life {
    std::vector<int16_t> state_ys;
    int16_t first_y = 0, peak_y = 0, last_y = 0, last_x = 0;
};

std::vector<object_life> lives_of(uint8_t type)
{
    return watched_slot_lives<object_life>(*record, first_slot, slot_count, type,
                                           [](object_life& life, const slot_state& s, int frame, bool new_state) {
                                               if (frame == life.created)
                                                   life.first_y = life.peak_y = s.y;
                                               life.peak_y = std::max(life.peak_y, s.y);
                                               life.last_y = s.y;
                                               life.last_x = s.x;
                                               if (new_state)
                                                   life.state_ys.push_back(s.y);
                                           });
}

// The one life of a type's head in the run.
object_life only_life(uint8_t type)
{
    const std::vector<object_life> lives = lives_of(type);
    EXPECT_EQ(lives.size(), 1u) << "type " << int(type) << " comes once";
    return lives.empty() ? object_life{} : lives[0];
}

TEST_F(campaign_obstacles_run, the_obstacle_blinks_until_the_boss_falls_then_breaks_into_its_debris_and_draws_its_blocks)
{
    const object_life obstacle = only_life(campaign_obstacle_type);
    const std::string text = text_of(obstacle);
    ASSERT_NE(obstacle.freed, 0) << text;
    EXPECT_EQ(record->stage[obstacle.created], campaign_obstacles_stage) << text;
    // It stands (state 1) above the riders' line of fire, its second record
    // shown four frames and hidden four.
    EXPECT_EQ(obstacle.states, std::vector<uint8_t>{1}) << text;
    int shown = 0, hidden = 0;
    for (int f = obstacle.created + 1; f < obstacle.freed; ++f)
        ((record->slots[f][obstacle.slot + 1 - first_slot].status & 0x80) ? shown : hidden)++;
    EXPECT_GT(shown, 8);
    EXPECT_GT(hidden, 8);
    EXPECT_LT(std::abs(shown - hidden), 8);
    // The boss's defeat marks it: its records come after the boss's in the
    // object loop, so it dies in the same frame's hit step; its blocks
    // appear in the map, and its debris comes in that frame.
    const int death = obstacle.freed;
    int defeat = obstacle.created;
    while (defeat < death && record->defeat_flag[defeat] == 0)
        ++defeat;
    EXPECT_EQ(death - defeat, 0) << text;
    EXPECT_GE(record->block_tiles[death], record->block_tiles[death - 1] + 16);
    for (uint8_t type : campaign_fragment_types) {
        const object_life fragment = only_life(type);
        SCOPED_TRACE(text_of(fragment));
        EXPECT_EQ(fragment.created, death);
        // It flies up and falls out of the picture, its scale growing.
        EXPECT_EQ(fragment.states, std::vector<uint8_t>{1});
        EXPECT_NE(fragment.freed, 0);
        EXPECT_LT(fragment.peak_y - fragment.first_y, 96);
        EXPECT_GT(fragment.peak_y, fragment.first_y);
        EXPECT_LT(fragment.last_y, fragment.first_y);
        // One step every second frame of the flight, from 32.
        const int flight = fragment.freed - 1 - fragment.created;
        EXPECT_EQ(record->slots[fragment.freed - 1][fragment.slot - first_slot].scale, 32 + flight / 2);
    }
    // The explosion: the flash and the sway start with it, and it ends with
    // its animation.
    const object_life explosion = only_life(campaign_breaker_explosion_type);
    EXPECT_EQ(explosion.created, death) << text_of(explosion);
    EXPECT_EQ(record->flash[death], 32);
    EXPECT_EQ(record->sway[death], 48);
    EXPECT_NE(explosion.freed, 0) << text_of(explosion);
    EXPECT_LT(explosion.freed - explosion.created, 30) << text_of(explosion);
    // The landing pieces fly, land on the floor (hidden), play their
    // animation and rest.
    for (uint8_t type : campaign_landing_piece_types) {
        const object_life piece = only_life(type);
        SCOPED_TRACE(text_of(piece));
        EXPECT_EQ(piece.created, death);
        EXPECT_EQ(piece.states, (std::vector<uint8_t>{1, 2, 3}));
        ASSERT_EQ(piece.state_ys.size(), 3u);
        EXPECT_LT(piece.state_ys[1], piece.peak_y);
    }
}

TEST_F(campaign_obstacles_run, the_block_drawer_draws_its_blocks_and_raises_the_floor_behind_the_riders)
{
    const object_life drawer = only_life(campaign_block_drawer_type);
    const std::string text = text_of(drawer);
    ASSERT_EQ(drawer.states, (std::vector<uint8_t>{1, 2})) << text;
    EXPECT_EQ(record->stage[drawer.created], campaign_obstacles_stage) << text;
    // 32 frames of drift, the drawing, 32 frames more, the end.
    const int drawn = drawer.state_frames[1];
    EXPECT_EQ(drawn - drawer.created, 32) << text;
    EXPECT_EQ(drawer.freed - drawn, 32) << text;
    // Three blocks of tiles and a terrain block: half of its cells lay on
    // the floor already, the other half raise it by two tile rows.
    EXPECT_EQ(record->block_tiles[drawn] - record->block_tiles[drawn - 1], 48);
    EXPECT_EQ(record->cells_made_solid[drawn], 8);
}

TEST_F(campaign_obstacles_run, the_scenery_sprite_leaves_at_the_left_edge_and_the_spawners_explosion_flashes_and_ends)
{
    // The scroll carries the scenery sprite left; its own edge test frees
    // it, before the object loop's cull would.
    const object_life scenery = only_life(campaign_scenery_type);
    EXPECT_EQ(scenery.states, std::vector<uint8_t>{1}) << text_of(scenery);
    ASSERT_NE(scenery.freed, 0) << text_of(scenery);
    EXPECT_LT(scenery.last_x, -12) << text_of(scenery);
    EXPECT_GE(scenery.last_x, -20) << text_of(scenery);
    // The spawner rests once its script has made the explosion, which
    // flashes the screen and ends with its animation.
    const object_life spawner = only_life(campaign_spawner_type);
    EXPECT_EQ(spawner.states, std::vector<uint8_t>{1}) << text_of(spawner);
    const object_life explosion = only_life(campaign_spawned_explosion_type);
    EXPECT_EQ(explosion.created, spawner.created) << text_of(explosion);
    EXPECT_EQ(record->flash[explosion.created], 32);
    EXPECT_EQ(explosion.states, std::vector<uint8_t>{1}) << text_of(explosion);
    EXPECT_NE(explosion.freed, 0) << text_of(explosion);
    EXPECT_LT(explosion.freed - explosion.created, 30) << text_of(explosion);
}

// The frames in which `life`'s y speed turns from falling to rising.
int bounces_of(const object_life& life, int from, int to)
{
    int bounces = 0;
    for (int f = from + 1; f < to; ++f)
        bounces += record->slots[f - 1][life.slot - first_slot].y_speed < 0 &&
                   record->slots[f][life.slot - first_slot].y_speed > 0;
    return bounces;
}

TEST_F(campaign_obstacles_run, the_expiring_object_ends_after_its_time_and_the_bouncing_one_bounces_once_and_rests)
{
    // With no link and the game flow in plain play, it lasts its 120 frames.
    const object_life expiring = only_life(campaign_expiring_type);
    EXPECT_EQ(record->stage[expiring.created], campaign_throw_stage) << text_of(expiring);
    EXPECT_EQ(expiring.states, std::vector<uint8_t>{1}) << text_of(expiring);
    EXPECT_EQ(expiring.freed - expiring.created, 120) << text_of(expiring);
    // It falls, bounces once, comes down again and rests on the floor.
    const object_life bouncing = only_life(campaign_bouncing_type);
    EXPECT_EQ(record->stage[bouncing.created], campaign_throw_stage) << text_of(bouncing);
    ASSERT_EQ(bouncing.states, (std::vector<uint8_t>{1, 2})) << text_of(bouncing);
    EXPECT_EQ(bounces_of(bouncing, bouncing.created, bouncing.state_frames[1]), 1) << text_of(bouncing);
    EXPECT_LT(bouncing.state_ys[1], bouncing.first_y) << text_of(bouncing);
    EXPECT_EQ(bouncing.last_y, bouncing.state_ys[1]) << text_of(bouncing);
}

} // namespace
