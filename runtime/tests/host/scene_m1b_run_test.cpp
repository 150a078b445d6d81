// Engine 0x0459AA's carried and mounted enemies in play, on the variant of
// the campaign pack whose stage 0 ends in their waves: in this process under
// a frame probe as the host feeds the campaign script's first frames, each
// enemy's modes and states in the order the run reaches them and what links
// the riders to their carriers; and the real arcade program's run of the
// same pack and script, whose hash files are kept as digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/enemy_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_m1b.h"
#include "runtime/tests/host/scene_m1b_terrain.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_m1b_run_frames);
// Slot groups 0 and 2: records 8 to 55.
constexpr uint32_t first_slot = 8, slot_count = 48;
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * (first_slot + slot); }

struct slot_state : enemy_state_slot {
    uint8_t type_state; // +0x31
    uint32_t link;      // +0x40
};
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
        const uint32_t r = record_of(k);
        scene->slots[frame][k] = {read_enemy_state_slot(r), read_sprite_byte(r + 0x31),
                                  uint32_t(read_sprite_word(r + 0x40)) << 16 | read_sprite_word(r + 0x42)};
    }
    scene->frames = frame;
    feed_script(script, board.frame_count);
}

struct scene_m1b_run : campaign_probe_suite<scene_record, &scene> {
    static void SetUpTestSuite()
    {
        play_program("scene_m1b_run", scene_m1b_program, scene_m1b_script(), max_frames, on_frame, &script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(max_frames)); }
    static std::vector<enemy_life> lives_of(uint16_t program, uint8_t chain = 3)
    {
        std::vector<enemy_life> lives = enemy_lives(scene->frames, slot_count, chain, [](int frame, uint32_t slot) {
            const slot_state& s = scene->slots[frame][slot];
            return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
        });
        std::erase_if(lives, [program](const enemy_life& life) { return life.program != program; });
        return lives;
    }
};

auto m = [](uint8_t mode, uint8_t state) { return step_at{mode_and_state(mode, state)}; };

// The walkers that meet the solid object: one steps from the map's floor onto
// the mount (surface kind 15), takes mode 18 and rides it until shot; the
// other starts on the moving floor (kind 8), walks it in mode 38, drops off
// its edge, lands and walks on until shot.
TEST_F(scene_m1b_run, the_walkers_ride_the_mount_and_walk_the_moving_floor)
{
    const std::vector<enemy_life> rider = lives_of(scene_m1b_mounted_walker_program);
    ASSERT_EQ(rider.size(), 1u);
    EXPECT_TRUE(in_order(rider[0], {m(0, 1), m(1, 1), m(18, 0), m(18, 1), m(32, 0), m(32, 4)}))
        << life_text(rider[0], true);
    const std::vector<enemy_life> floor_walker = lives_of(scene_m1b_floor_walker_program);
    ASSERT_EQ(floor_walker.size(), 1u);
    EXPECT_TRUE(in_order(floor_walker[0], {m(0, 1), m(38, 0), m(38, 1), m(6, 0), m(14, 0), m(1, 1), m(32, 0)}))
        << life_text(floor_walker[0], true);
    EXPECT_NE(floor_walker[0].freed, 0);
}

// The rider links itself and its mount both ways (+0x40), moves the mount's
// type state to 2 and sits at it; the mount stands where it came.
TEST_F(scene_m1b_run, the_rider_and_its_mount_are_linked_both_ways)
{
    const std::vector<enemy_life> rider = lives_of(scene_m1b_mounted_walker_program);
    const std::vector<enemy_life> mount = lives_of(scene_m1b_mount_program, 2);
    ASSERT_EQ(rider.size(), 1u);
    ASSERT_EQ(mount.size(), 1u);
    const uint32_t rider_record = record_of(rider[0].slot), mount_record = record_of(mount[0].slot);
    bool riding = false;
    for (int f = rider[0].created; f <= scene->frames && !riding; ++f) {
        const slot_state& r = scene->slots[f][rider[0].slot];
        const slot_state& t = scene->slots[f][mount[0].slot];
        if (r.mode == 18 && r.state == 1) {
            riding = true;
            EXPECT_EQ(r.link & 0xFFFFFF, mount_record) << "frame " << f;
            EXPECT_EQ(t.link & 0xFFFFFF, rider_record) << "frame " << f;
            EXPECT_GE(t.type_state, 2) << "frame " << f;
        }
    }
    EXPECT_TRUE(riding);
}

// Each set piece spawns its two carried enemies, the shooter of mode 39 and
// the thrower of mode 41, linked to it and carried along with it. Those of
// the low set piece are in the riders' line of fire: shot, they die into the
// jump off the carrier (mode 40: the pose on the carrier, the leap, the fall
// to y 64, the slide). Those of the high one are out of it, but its weak
// point is not: shot down (its mode 1), it sends both into mode 40 at once.
TEST_F(scene_m1b_run, the_carried_enemies_ride_their_set_piece_and_jump_off_it)
{
    const std::vector<enemy_life> pieces = lives_of(scene_m1b_set_piece_program, 9);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_FALSE(in_order(pieces[0], {m(1, 0)})) << life_text(pieces[0], true);
    EXPECT_TRUE(in_order(pieces[1], {m(0, 1), m(0, 3), m(1, 0), m(1, 1), m(1, 2)})) << life_text(pieces[1], true);
    const std::vector<step_at> jump_off = {m(40, 0), m(40, 1), m(40, 2), step_at{mode_and_state(40, 3), 64}};
    for (uint16_t program : {scene_m1b_carried_shooter_program, scene_m1b_carried_thrower_program}) {
        const std::vector<enemy_life> carried = lives_of(program);
        ASSERT_EQ(carried.size(), 2u) << "one on each set piece";
        const uint8_t mode = program == scene_m1b_carried_shooter_program ? 39 : 41;
        for (size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE("program " + std::to_string(program) + ", set piece " + std::to_string(k));
            const std::string text = life_text(carried[k], true);
            std::vector<step_at> steps = {m(mode, 1)};
            if (k == 0)
                steps.push_back(m(32, 0)); // shot
            steps.insert(steps.end(), jump_off.begin(), jump_off.end());
            EXPECT_TRUE(in_order(carried[k], steps)) << text;
            EXPECT_EQ(in_order(carried[k], {m(32, 0)}), k == 0) << text;
            const int f = carried[k].created + 8;
            const slot_state& s = scene->slots[f][carried[k].slot];
            const slot_state& p = scene->slots[f][pieces[k].slot];
            EXPECT_EQ(s.link & 0xFFFFFF, record_of(pieces[k].slot));
            EXPECT_EQ(s.x, p.x);
            EXPECT_EQ(s.y, p.y + 32);
        }
    }
}

// ---- The stage-4 variant ----

constexpr int stage_4_frames = int(scene_m1b_stage_4_run_frames);
struct stage_4_record {
    int frames;
    bool halted;
    uint8_t stage[stage_4_frames + 1];
    slot_state slots[stage_4_frames + 1][slot_count];
};
stage_4_record* stage_4 = nullptr;
input_script* stage_4_script = nullptr;

void on_stage_4_frame(int frame)
{
    if (frame > stage_4_frames) {
        boot_probe.done = true;
        return;
    }
    stage_4->stage[frame] = read_work_byte(stage_number);
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(k);
        stage_4->slots[frame][k] = {read_enemy_state_slot(r), 0, 0};
    }
    stage_4->frames = frame;
    feed_script(stage_4_script, board.frame_count);
}

struct scene_m1b_stage_4_run : campaign_probe_suite<stage_4_record, &stage_4> {
    static void SetUpTestSuite()
    {
        play_program("scene_m1b_stage_4_run", scene_m1b_stage_4_program, scene_m1b_stage_4_script(), stage_4_frames,
                     on_stage_4_frame, &stage_4_script);
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(expect_every_frame(stage_4_frames)); }
};

// On stage 4 the floor's walker drops off the floor's edge (mode 6) as it
// does on stage 0, and the mount takes its rider.
TEST_F(scene_m1b_stage_4_run, the_floor_walker_drops_off_its_edge_on_stage_4)
{
    std::vector<enemy_life> lives = enemy_lives(stage_4->frames, slot_count, 3, [](int frame, uint32_t slot) {
        const slot_state& s = stage_4->slots[frame][slot];
        return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
    });
    const enemy_life* floor_walker = nullptr;
    const enemy_life* rider = nullptr;
    for (const enemy_life& l : lives) {
        if (l.program == scene_m1b_floor_walker_program)
            floor_walker = &l;
        if (l.program == scene_m1b_mounted_walker_program)
            rider = &l;
    }
    ASSERT_NE(floor_walker, nullptr);
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(in_order(*floor_walker, {m(38, 1), m(6, 0), m(6, 1)})) << life_text(*floor_walker, true);
    EXPECT_TRUE(in_order(*rider, {m(18, 0), m(18, 1)})) << life_text(*rider, true);
    for (size_t k = 0; k < floor_walker->steps.size(); ++k) {
        if (floor_walker->steps[k] == mode_and_state(6, 0)) {
            EXPECT_EQ(stage_4->stage[floor_walker->frames[k]], 4);
        }
    }
}

// ---- The terrain scene ----

constexpr int terrain_frames = int(scene_m1b_terrain_script_frames);
constexpr uint32_t terrain_slots = 32; // slot group 0: records 8 to 39
struct terrain_record {
    int frames;
    bool halted;
    slot_state slots[terrain_frames + 1][terrain_slots];
};
terrain_record* terrain = nullptr;

void on_terrain_frame(int frame)
{
    if (!frame_to_record(frame, terrain_frames))
        return;
    for (uint32_t k = 0; k < terrain_slots; ++k) {
        const uint32_t r = record_of(k);
        terrain->slots[frame][k] = {read_enemy_state_slot(r), read_sprite_byte(r + 0x31), 0};
    }
    terrain->frames = frame;
}

struct scene_m1b_terrain_run : shared_record_suite<terrain_record, &terrain> {
    inline static child_result result;
    static void SetUpTestSuite()
    {
        shared_record_suite::SetUpTestSuite();
        if (terrain == nullptr)
            return;
        std::memset(static_cast<void*>(terrain), 0, sizeof(terrain_record));
        result = run_in_child(
            [] { terrain->halted = run_watched_boot(scene_m1b_terrain_program(), terrain_frames, on_terrain_frame); });
    }
    void SetUp() override
    {
        ASSERT_NE(terrain, nullptr);
        ASSERT_TRUE(ran_every_frame(result, terrain->halted, terrain->frames, terrain_frames));
    }
    static enemy_life life_of(uint32_t k)
    {
        std::vector<enemy_life> lives = enemy_lives(terrain->frames, terrain_slots, 3, [](int frame, uint32_t slot) {
            const slot_state& s = terrain->slots[frame][slot];
            return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
        });
        std::erase_if(lives, [k](const enemy_life& l) { return l.program != scene_m1b_terrain_first_program + k; });
        return lives.size() == 1 ? lives[0] : enemy_life{};
    }
};

// Heights the walkers stand at: the ground (of result 4 where the walkers
// meet it), the block, and the slow ground's walkers (their point 37 pixels
// up at its top).
constexpr int16_t ground = 63, on_block = 95, under_slow_ground = 74;
step_at at(uint8_t mode, uint8_t state, int16_t y = step_at::any_height) { return {mode_and_state(mode, state), y}; }

// Each walker's steps in order, by the table of the scene's enemies: on
// ground of result 4 the walk of mode 2, the step face ahead and the jump
// onto the block (mode 22), the jump off its far side (mode 5), the landing
// on result 4 (mode 15), the turn at the wall and the way back onto the
// block; under the slow ground the slow walk (mode 17), whose countdown in
// the rectangle runs out into the volley of mode 43, and its end back in
// mode 17; then the slopes on the way out. Every walker leaves the picture.
TEST_F(scene_m1b_terrain_run, each_walker_goes_through_its_modes_over_the_terrain)
{
    const std::vector<std::vector<step_at>> expected = {
        {at(4, 1), at(2, 1, ground), at(22, 1), at(14, 0, on_block), at(5, 1), at(15, 0, ground), at(2, 1), at(22, 1),
         at(14, 0, on_block), at(17, 1, under_slow_ground), at(43, 1, under_slow_ground), at(43, 2), at(17, 1),
         at(15, 0, ground), at(3, 1), at(4, 1)},
        {at(3, 1), at(1, 0, on_block), at(4, 1), at(2, 1, ground), at(22, 1), at(14, 0, on_block), at(5, 1),
         at(15, 0, ground), at(2, 1), at(22, 1), at(17, 1, under_slow_ground), at(43, 1), at(43, 2)},
        {at(17, 1, under_slow_ground), at(43, 0), at(43, 1), at(43, 2), at(17, 0), at(7, 0), at(15, 0, ground),
         at(2, 1), at(22, 1), at(14, 0, on_block)},
        {at(0, 1), at(5, 1), at(14, 0, on_block), at(5, 1), at(15, 0, ground), at(2, 1), at(22, 1),
         at(17, 1, under_slow_ground), at(43, 1)},
        {at(7, 0), at(17, 0, under_slow_ground), at(43, 0), at(43, 1), at(43, 2), at(17, 0), at(15, 0, ground), at(2, 1),
         at(3, 1), at(4, 1)},
        // In the block's face: a step under the ground point (and none
        // ahead) jumps mode 2 onto it (mode 22) and mode 3 over it (mode 5);
        // the jump down from the block's top lands on the ground below.
        {at(2, 1), at(22, 0), at(22, 1), at(17, 0, under_slow_ground), at(15, 0, ground), at(2, 1), at(3, 1)},
        {at(9, 1, on_block), at(9, 2), at(9, 3, ground), at(14, 0), at(5, 1), at(17, 0, under_slow_ground), at(43, 1)},
        {at(3, 1), at(5, 0), at(5, 1), at(17, 0, under_slow_ground), at(15, 0, ground), at(2, 1)},
    };
    ASSERT_EQ(expected.size(), scene_m1b_terrain_enemy_count);
    for (uint32_t k = 0; k < scene_m1b_terrain_enemy_count; ++k) {
        SCOPED_TRACE(scene_m1b_terrain_enemies[k].name);
        const enemy_life life = life_of(k);
        ASSERT_NE(life.created, 0);
        EXPECT_TRUE(in_order(life, expected[k])) << life_text(life, true);
        EXPECT_NE(life.freed, 0) << life_text(life, true);
    }
}

// The walkers on the ground of result 4 between the block and the wall turn
// there: leftward until the wall's face (its right side at x 127), then
// rightward, back onto the block.
TEST_F(scene_m1b_terrain_run, the_walkers_turn_back_at_the_wall)
{
    for (uint32_t k : {0u, 1u, 2u}) {
        SCOPED_TRACE(scene_m1b_terrain_enemies[k].name);
        const enemy_life life = life_of(k);
        ASSERT_FALSE(life.places.empty());
        const auto lowest = std::min_element(life.places.begin(), life.places.end());
        EXPECT_GE(*lowest, 128) << life_text(life, true);
        EXPECT_LE(*lowest, 160) << life_text(life, true);
        EXPECT_GT(life.places.back(), 400) << life_text(life, true);
    }
}

// The kept run: the arcade program on the same pack and script.
struct scene_m1b_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_m1b_program_runs", "scene_m1b.assets", write_scene_m1b_pack,
                        {{"scene_m1b.script", scene_m1b_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_m1b_program_runs, the_arcade_edition_keeps_the_digests_of_the_terrain_scene)
{
    ASSERT_EQ(write_scene_m1b_terrain_pack((folder + "/scene_m1b_terrain.assets").c_str()), nullptr);
    write_text(folder + "/scene_m1b_terrain.script", scene_m1b_terrain_script);
    const program_hashes hashes =
        hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, folder + "/scene_m1b_terrain.assets",
                           folder + "/scene_m1b_terrain.script", folder, scene_m1b_terrain_script_frames);
    expect_kept_digests(hashes, 0xF4B981B5F4238AB8, 0x2D6A44F83B400054, 0xE6FB4EC1D19329B3);
}

TEST_F(scene_m1b_program_runs, the_arcade_edition_keeps_the_digests_of_the_stage_4_scene)
{
    ASSERT_EQ(write_scene_m1b_stage_4_pack((folder + "/scene_m1b_stage_4.assets").c_str()), nullptr);
    write_text(folder + "/scene_m1b_stage_4.script", scene_m1b_stage_4_script());
    const program_hashes hashes =
        hashed_program_run(DUSTMOOR_ARCADE_PROGRAM, folder + "/scene_m1b_stage_4.assets",
                           folder + "/scene_m1b_stage_4.script", folder, scene_m1b_stage_4_run_frames);
    expect_kept_digests(hashes, 0x4087B756F0A4E0DD, 0x869B5CE52C0ABDB7, 0x434142D31A5036DE);
}

TEST_F(scene_m1b_program_runs, the_arcade_edition_keeps_the_digests_of_the_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_m1b.script", scene_m1b_run_frames);
    expect_kept_digests(hashes, 0xD283ED4A2E210454, 0x607D5C2A25D5EDA5, 0x2EDD4BC83CF282A2);
}

} // namespace
