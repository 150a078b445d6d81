// The campaign's scenery, in this process under a frame probe as the
// host feeds the campaign script: the two-player game is played until the
// stage after the objects' last has begun, and each object's type states are
// checked in the order the run reaches them, with what they change as the
// riders meet them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/campaign_scenery.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = 24000;
constexpr uint8_t last_stage = [] {
    uint8_t last = 0;
    for (const campaign_scenery_object_wave& w : campaign_scenery_object_waves)
        last = w.stage > last ? w.stage : last;
    return last;
}();
constexpr uint32_t first_slot = 8, slot_count = 48; // the slot groups 0 and 2
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status, type, chain, state, pose, counter, scale, phase, step;
    uint16_t program, hit_points;
    int16_t x, y;
};
struct frame_state {
    uint8_t stage, phase;
    uint8_t boss_flag; // object_flag_104317
    uint8_t flash_countdown;
    int8_t sway;
    int16_t rider_x[2];
};
// The map patcher's three blocks, each against the layer's cells where it
// lands: matched in the frame before its patch (at the place it moves to)
// and in the frame of its patch.
struct map_blocks {
    int frame;
    bool before[3], after[3];
};
struct run_record {
    int frames;
    bool halted;
    frame_state frame[max_frames + 1];
    slot_state slots[max_frames + 1][slot_count];
    map_blocks patch;
};
run_record* record = nullptr;
input_script* script = nullptr;

// The map patcher's blocks: layer, offsets from its place after its move,
// and size; every cell holds the metatile the pack gives them.
struct block_place {
    uint32_t layer;
    int dx, dy;
    uint32_t columns, rows;
};
constexpr block_place blocks[3] = {{1, -64, 32, 3, 2}, {1, -32, -32, 2, 1}, {0, -96, -32, 1, 2}};
constexpr uint32_t block_metatile = 0x41;

// Whether the layer's cells at the block's place hold its metatiles, every
// tile byte of them.
bool block_in_place(const block_place& b, uint16_t x, uint8_t y)
{
    const uint32_t layer = patch_layer_records_00c3aa + 20 * b.layer;
    const uint32_t tiles = read_work_long(m68k_read_long(layer + 16)) + 32 * block_metatile;
    const uint32_t base = m68k_read_long(layer + 8), end = m68k_read_long(layer + 12);
    uint32_t row_start = base + 2u * patch_cell_index(b.layer, uint16_t(x + b.dx), uint8_t(y + b.dy));
    for (uint32_t row = 0; row < b.rows; ++row) {
        uint32_t cell = row_start;
        for (uint32_t column = 0; column < b.columns; ++column) {
            for (uint32_t tile_row = 0; tile_row < 4; ++tile_row)
                for (uint32_t k = 0; k < 8; ++k)
                    if (bus_read_byte(cell + 128 * tile_row + k) != *m68k_byte_pointer(tiles + 8 * tile_row + k))
                        return false;
            cell = (cell & ~0x7Fu) | ((cell + 8) & 0x7F);
        }
        row_start += 512;
        if (row_start >= end)
            row_start -= 0x1000;
    }
    return true;
}

// The map patcher, watched: before its patch, the blocks at the place it
// moves to; in the frame of the patch, at its new place.
void watch_map_patcher(int frame)
{
    for (uint32_t k = 0; k < slot_count; ++k) {
        const slot_state& s = record->slots[frame][k];
        if (s.status == 0 || s.type != campaign_map_patcher_type || s.program != campaign_scenery_object_program ||
            s.state == 0 || record->patch.frame != 0)
            continue;
        const uint32_t r = record_of(first_slot + k);
        const uint16_t x = read_sprite_word(r + 0x50);
        const uint8_t y = read_sprite_byte(r + 0x55);
        for (uint32_t b = 0; b < 3; ++b) {
            if (s.state == 1)
                record->patch.before[b] = block_in_place(blocks[b], uint16_t(x + 64), uint8_t(y - 64));
            else
                record->patch.after[b] = block_in_place(blocks[b], x, y);
        }
        if (s.state != 1)
            record->patch.frame = frame;
        return;
    }
}

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    const uint8_t stage = read_flow_bytes().stage;
    record->frame[frame] = {stage,
                            read_flow_bytes().phase,
                            read_work_byte(object_flag_104317),
                            read_work_byte(flash_counter),
                            int8_t(read_work_byte(sway_state_10619d)),
                            {int16_t(read_sprite_word(0x181C80 + 0x50)), int16_t(read_sprite_word(0x181F80 + 0x50))}};
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(first_slot + k);
        record->slots[frame][k] = {read_sprite_byte(r + 0x02),          read_sprite_byte(r + 0x20),
                                   read_sprite_byte(r + 0x21),
                                   read_sprite_byte(r + 0x31),          read_sprite_byte(r + 0x13),
                                   read_sprite_byte(r + 0x34),
                                   read_sprite_byte(r + 0x0F),          read_sprite_byte(r + 0x35),
                                   read_sprite_byte(r + 0x73),
                                   read_sprite_word(r + 0x22),
                                   read_sprite_word(r + 0x0A),          int16_t(read_sprite_word(r + 0x50)),
                                   int16_t(read_sprite_word(r + 0x54))};
    }
    watch_map_patcher(frame);
    record->frames = frame;
    feed_script(script, board.frame_count);
    // The stage after the objects' last has begun: enough.
    if (read_flow_bytes().mode == 2 && stage > last_stage)
        boot_probe.done = true;
}

struct campaign_scenery_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite() { play("campaign_scenery_run", max_frames, on_frame, &script); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(expect_played(max_frames, "the objects' last stage"));
    }
};

// An object's life: the frames it was created and freed in (0 when it
// lives on), and its type states, each change once, with the frame of each.
struct object_life {
    uint32_t slot;
    int created = 0, freed = 0;
    std::vector<uint8_t> states;
    std::vector<int> frames;
    std::vector<slot_state> at; // the head as it was in each state's first frame
};
// The lives of the heads of type `type` (the records that run the stage
// objects' program), in the order they came.
std::vector<object_life> lives_of(uint8_t type)
{
    std::vector<object_life> lives;
    std::vector<int> open(slot_count, -1);
    for (int f = 1; f <= record->frames; ++f)
        for (uint32_t k = 0, part_of = 0; k < slot_count; ++k) {
            const slot_state& s = record->slots[f][k];
            const bool taken = s.status != 0 && s.program == campaign_scenery_object_program;
            const bool head = taken && part_of <= k && s.type == type;
            if (taken && part_of <= k)
                part_of = k + s.chain;
            if (open[k] >= 0 && !head) {
                lives[size_t(open[k])].freed = f;
                open[k] = -1;
            }
            if (!head)
                continue;
            if (open[k] < 0) {
                open[k] = int(lives.size());
                lives.push_back({k, f, 0, {}, {}, {}});
            }
            object_life& life = lives[size_t(open[k])];
            if (life.states.empty() || life.states.back() != s.state) {
                life.states.push_back(s.state);
                life.frames.push_back(f);
                life.at.push_back(s);
            }
        }
    return lives;
}

std::string describe(const std::vector<object_life>& lives)
{
    std::string s;
    for (const object_life& life : lives) {
        s += "slot " + std::to_string(life.slot) + " frames " + std::to_string(life.created) + "-" +
             std::to_string(life.freed) + ":";
        for (size_t n = 0; n < life.states.size(); ++n)
            s += " " + std::to_string(life.states[n]) + "@" + std::to_string(life.frames[n]) + "(" +
                 std::to_string(life.at[n].x) + "," + std::to_string(life.at[n].y) + " p" +
                 std::to_string(life.at[n].pose) + " c" + std::to_string(life.at[n].counter) + " h" +
                 std::to_string(life.at[n].hit_points) + ")";
        s += "\n";
    }
    return s;
}

// The one life of a type's object, which must have come in `stage`.
const object_life* only_life(const std::vector<object_life>& lives, uint8_t stage)
{
    if (lives.size() != 1)
        return nullptr;
    return record->frame[lives[0].created].stage == stage ? &lives[0] : nullptr;
}

// The distinct values, in order, of a field of the head over its life.
template <typename field_of> std::vector<int> values_over(const object_life& life, field_of field)
{
    std::vector<int> values;
    const int last = life.freed ? life.freed - 1 : record->frames;
    for (int f = life.created; f <= last; ++f) {
        const int v = field(record->slots[f][life.slot]);
        if (values.empty() || values.back() != v)
            values.push_back(v);
    }
    return values;
}

using states = std::vector<uint8_t>;
constexpr uint8_t play_phase = 4;

TEST_F(campaign_scenery_run, the_standing_set_pieces_stand_and_the_restoring_one_comes_back_twice_then_falls)
{
    {
        const std::vector<object_life> lives = lives_of(campaign_decor_type);
        const object_life* life = only_life(lives, 1);
        ASSERT_NE(life, nullptr) << describe(lives);
        // Set up, then at rest until its stage's play has ended.
        EXPECT_EQ(life->states, states{1}) << describe(lives);
        ASSERT_NE(life->freed, 0);
        EXPECT_NE(record->frame[life->freed].phase, play_phase);
    }
    // Each kill brings the hit points back and counts down; the third makes
    // it fall (its state lowered below the kill mark), and it goes when its
    // animation ends.
    const std::vector<object_life> lives = lives_of(campaign_restoring_type);
    const object_life* life = only_life(lives, 1);
    ASSERT_NE(life, nullptr) << describe(lives);
    EXPECT_EQ(life->states, (states{1, 254})) << describe(lives);
    EXPECT_EQ(values_over(*life, [](const slot_state& s) { return s.counter; }), (std::vector<int>{3, 2, 1, 0}));
    const std::vector<int> hits = values_over(*life, [](const slot_state& s) { return s.hit_points; });
    EXPECT_EQ(std::count(hits.begin(), hits.end(), campaign_restoring_hit_points), 3) << "restored twice";
    ASSERT_NE(life->freed, 0);
    EXPECT_LT(record->slots[life->freed - 1][life->slot].y, life->at[1].y) << "fallen";
}

TEST_F(campaign_scenery_run, the_bombs_are_lobbed_at_the_riders_and_explode_and_the_thrown_pieces_land_then_burn_or_blink_away)
{
    const std::vector<object_life> bombs = lives_of(campaign_bomb_type);
    const object_life* bomb = only_life(bombs, 2);
    ASSERT_NE(bomb, nullptr) << describe(bombs);
    // Thrown right from the picture's left towards the riders, it lands and
    // explodes: the screen flashes and sways; gone when the explosion ends.
    ASSERT_EQ(bomb->states, (states{1, 2})) << describe(bombs);
    const int landing = bomb->frames[1];
    EXPECT_GT(bomb->at[1].x, bomb->at[0].x);
    EXPECT_LT(bomb->at[0].x, std::min(record->frame[landing].rider_x[0], record->frame[landing].rider_x[1]));
    EXPECT_EQ(record->frame[landing].flash_countdown, 32);
    EXPECT_GT(record->frame[landing].sway, 0);
    EXPECT_NE(bomb->freed, 0);
    // The explosion set up where it comes goes when its animation ends.
    const std::vector<object_life> explosions = lives_of(campaign_explosion_type);
    ASSERT_FALSE(explosions.empty());
    EXPECT_EQ(record->frame[explosions[0].created].stage, 2);
    EXPECT_EQ(explosions[0].states, states{1}) << describe(explosions);
    EXPECT_NE(explosions[0].freed, 0);
    // The throw to the left lands, lies with its fuse and burns out.
    const std::vector<object_life> throws = lives_of(campaign_burning_throw_type);
    const object_life* thrown = only_life(throws, 2);
    ASSERT_NE(thrown, nullptr) << describe(throws);
    ASSERT_EQ(thrown->states, (states{1, 2, 3})) << describe(throws);
    EXPECT_LT(thrown->at[1].x, thrown->at[0].x);
    EXPECT_NE(thrown->at[1].counter, 0) << "the fuse";
    EXPECT_NE(thrown->freed, 0);
    // The piece thrown right falls and lands, lies 180 frames and blinks
    // away, its type state held at 1 through the behaviour's steps.
    const std::vector<object_life> pieces = lives_of(campaign_thrown_piece_type);
    const object_life* piece = only_life(pieces, 2);
    ASSERT_NE(piece, nullptr) << describe(pieces);
    EXPECT_EQ(piece->states, states{1}) << describe(pieces);
    ASSERT_NE(piece->freed, 0);
    const std::vector<int> steps = values_over(*piece, [](const slot_state& s) { return s.step; });
    ASSERT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));
    // The first frame of each step.
    std::vector<int> step_frames = {piece->created};
    for (int f = piece->created + 1; f < piece->freed; ++f)
        if (record->slots[f][piece->slot].step != record->slots[f - 1][piece->slot].step)
            step_frames.push_back(f);
    const slot_state &thrown_at = record->slots[step_frames[0]][piece->slot], &landed = record->slots[step_frames[1]][piece->slot];
    EXPECT_GT(landed.x, thrown_at.x);
    EXPECT_EQ(landed.pose, 29);
    EXPECT_EQ(step_frames[3] - step_frames[2], 180);
    EXPECT_NEAR(piece->freed - step_frames[3], 64, 1);
}

TEST_F(campaign_scenery_run, the_fused_piece_explodes_and_signals_the_patcher_which_moves_and_rewrites_the_map)
{
    const std::vector<object_life> fuses = lives_of(campaign_fuse_type);
    const object_life* fuse = only_life(fuses, 4);
    ASSERT_NE(fuse, nullptr) << describe(fuses);
    // 240 frames of fuse, the explosion with the flash and its two scripts'
    // explosions, the signal 8 frames later, then gone with its animation.
    ASSERT_EQ(fuse->states, (states{1, 2, 3})) << describe(fuses);
    const int explosion = fuse->frames[1];
    EXPECT_EQ(explosion - fuse->frames[0], 240);
    EXPECT_EQ(fuse->frames[2] - explosion, 8);
    EXPECT_EQ(record->frame[explosion].flash_countdown, 32);
    const std::vector<object_life> explosions = lives_of(campaign_explosion_type);
    EXPECT_EQ(std::count_if(explosions.begin(), explosions.end(),
                            [&](const object_life& e) { return e.created == explosion; }),
              2)
        << describe(explosions);
    EXPECT_NE(fuse->freed, 0);
    // The patcher takes the signal in the next frame: it moves 64 right and
    // down, and the three blocks are in the layers at its new place, which
    // held none of them before.
    const std::vector<object_life> patchers = lives_of(campaign_map_patcher_type);
    const object_life* patcher = only_life(patchers, 4);
    ASSERT_NE(patcher, nullptr) << describe(patchers);
    ASSERT_EQ(patcher->states, (states{1, 2})) << describe(patchers);
    EXPECT_EQ(patcher->frames[1], fuse->frames[2] + 1);
    EXPECT_EQ(record->patch.frame, patcher->frames[1]);
    const slot_state &before = record->slots[patcher->frames[1] - 1][patcher->slot], &after = patcher->at[1];
    EXPECT_EQ(after.x - before.x, 64);
    EXPECT_EQ(before.y - after.y, 64);
    for (uint32_t b = 0; b < 3; ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        EXPECT_FALSE(record->patch.before[b]);
        EXPECT_TRUE(record->patch.after[b]);
    }
}

} // namespace
