// Shooters, falling figures, props, homing objects, burn-out throws and the
// projectile kinds in play: the campaign with the scene's stage-0 waves, in
// this process under a frame probe as the host feeds the campaign script's
// first frames, each object's type states (a shooter's hit modes, a
// projectile's states and poses) checked in the order the run reaches them;
// and the arcade program's kept run of the same pack and script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_t1.h"

namespace {

constexpr int max_frames = int(scene_t1_run_frames);
// Slot groups 0 to 2: records 8 to 55.
constexpr uint32_t first_slot = 8, slot_count = 48;
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status, type, type_state, mode, state, chain, pose, striker;
    int16_t x, y;
};
// A projectile slot.
struct shot_state {
    uint8_t status, type, type_state, pose;
    int16_t x, y;
};
constexpr uint32_t shot_slots = 14;
constexpr uint32_t shot_record(uint32_t k) { return 0x183880 + 0x80 * k; }
struct frame_state {
    uint8_t stage;
    shot_state shots[shot_slots];
    uint8_t rider_1_mark; // the first rider's knock-down mark
    uint32_t special;     // the stage's special object
    slot_state slots[slot_count];
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    s.stage = read_flow_bytes().stage;
    s.rider_1_mark = read_sprite_byte(player_head(0) + player_knockdown_mark);
    s.special = read_work_long(script_pointer_10615c);
    for (uint32_t k = 0; k < shot_slots; ++k) {
        const uint32_t r = shot_record(k);
        s.shots[k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::type),
                      read_sprite_byte(r + object_field::type_state), read_sprite_byte(r + object_field::pose),
                      int16_t(read_sprite_word(r + object_field::x)), int16_t(read_sprite_word(r + object_field::y))};
    }
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(first_slot + k);
        s.slots[k] = {read_sprite_byte(r + object_field::status),     read_sprite_byte(r + object_field::type),
                      read_sprite_byte(r + object_field::type_state), read_sprite_byte(r + object_field::mode),
                      read_sprite_byte(r + object_field::state),      read_sprite_byte(r + 0x21),
                      read_sprite_byte(r + object_field::pose),       read_sprite_byte(r + object_field::contact_2),
                      int16_t(read_sprite_word(r + object_field::x)), int16_t(read_sprite_word(r + object_field::y))};
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d st%d", f, s.stage);
    for (uint32_t k = 0; k < slot_count; ++k) {
        const slot_state& r = s.slots[k];
        if (r.status != 0 && r.chain != 0)
            std::printf(" | %u t%02X s%u m%u.%u p%u x%d y%d", first_slot + k, r.type, r.type_state, r.mode, r.state,
                        r.pose, r.x, r.y);
    }
    for (const shot_state& r : s.shots)
        if (r.status != 0)
            std::printf(" | shot t%u s%u p%u x%d y%d", r.type, r.type_state, r.pose, r.x, r.y);
    std::printf("\n");
}

struct scene_t1_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_t1_run", scene_t1_program, campaign_script(scene_t1_run_frames), max_frames, on_frame,
                     &script);
        print_traced_frames("DUSTMOOR_SCENE_T1_TRACE", record ? record->frames : 0, print_frame);
    }
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
};

// What a life follows: the type state, or a shooter's hit mode and its state.
enum class follow { type_state, mode };

// The one life of the object of `routine`: the heads of its type and chain
// length, followed by type state (as mode_and_state(type state, 0)) or by
// mode and state once its hit mode has begun (the type state 254).
enemy_life life_of(uint32_t routine, follow what = follow::type_state)
{
    const size_t k = scene_t1_index(routine);
    const uint8_t type = scene_t1_objects[k].type;
    uint8_t chain = 0;
    for (int f = 1; f <= record->frames && chain == 0; ++f)
        for (const slot_state& s : record->states[f].slots)
            if (s.status != 0 && s.type == type && s.chain != 0)
                chain = s.chain;
    std::vector<enemy_life> lives = enemy_lives(record->frames, slot_count, chain, [&](int frame, uint32_t slot) {
        const slot_state& s = record->states[frame].slots[slot];
        const uint16_t step =
            what == follow::mode ? mode_and_state(s.mode, s.state) : mode_and_state(s.type_state, 0);
        return enemy_slot_view{s.status, s.chain, s.type, s.x, s.y, step};
    });
    std::erase_if(lives, [type](const enemy_life& life) { return life.program != type; });
    EXPECT_EQ(lives.size(), 1u) << "the object of 0x" << std::hex << routine << " comes once";
    return lives.empty() ? enemy_life{} : lives[0];
}

uint16_t m(uint8_t mode, uint8_t state) { return mode_and_state(mode, state); }

// Type states as a type-state life follows them.
std::vector<uint16_t> states(std::initializer_list<uint8_t> list)
{
    std::vector<uint16_t> steps;
    for (uint8_t s : list)
        steps.push_back(mode_and_state(s, 0));
    return steps;
}

// The first frame of the life's `step`, or 0.
int frame_of(const enemy_life& life, uint16_t step)
{
    auto at = std::find(life.steps.begin(), life.steps.end(), step);
    return at == life.steps.end() ? 0 : life.frames[size_t(at - life.steps.begin())];
}
int frame_of_state(const enemy_life& life, uint8_t type_state) { return frame_of(life, mode_and_state(type_state, 0)); }

// The life's head in `frame`.
const slot_state& head_at(const enemy_life& life, int frame) { return record->states[frame].slots[life.slot]; }

// Shot by the riders, each shooter's hit stops its program and picks its hit
// mode (2 or 3 at random, or 6), and table 0x01C4D8 plays that mode's death,
// state by state, from the frame of the hit, to the free.
TEST_F(scene_t1_run, each_shooter_stands_until_shot_then_dies_through_its_hit_modes_handler)
{
    struct expected {
        uint32_t routine;
        int16_t y; // the set-up's nudge from the wave's height 48
        bool random_mode;
    };
    // 0x023E32 comes in 132 pixels below the wave's height and its set-up
    // lifts it by 135.
    const expected shooters[] = {
        {0x023DDA, 48, true}, {0x023E16, 53, true}, {0x023E32, 51, true}, {0x023E62, 52, true}, {0x024008, 51, false},
    };
    // Mode 2 stands and blinks away, 3 falls first, 6 plays its death pose.
    const std::map<uint8_t, std::vector<uint16_t>> deaths = {
        {2, {m(2, 0), m(2, 1), m(2, 2)}},
        {3, {m(3, 0), m(3, 1), m(3, 2), m(3, 3), m(3, 4)}},
        {6, {m(6, 0), m(6, 1)}},
    };
    std::set<uint8_t> random_modes;
    for (const expected& e : shooters) {
        SCOPED_TRACE(e.routine);
        const enemy_life life = life_of(e.routine);
        const enemy_life modes = life_of(e.routine, follow::mode);
        const std::string text = life_text(life, true) + "\n" + life_text(modes, true);
        EXPECT_EQ(life.steps, states({1, 254})) << text;
        ASSERT_FALSE(life.heights.empty());
        EXPECT_EQ(life.heights.front(), e.y) << text;
        ASSERT_GE(modes.steps.size(), 2u) << text;
        EXPECT_EQ(modes.steps.front(), m(0, 0)) << text;
        const uint8_t mode = uint8_t(modes.steps[1] >> 8);
        if (e.random_mode) {
            EXPECT_TRUE(mode == 2 || mode == 3) << text;
            random_modes.insert(mode);
        } else {
            EXPECT_EQ(mode, 6) << text;
        }
        EXPECT_EQ(modes.frames[1], frame_of_state(life, 254)) << "the hit mode starts with the hit: " << text;
        ASSERT_TRUE(deaths.contains(mode)) << text;
        EXPECT_EQ(std::vector<uint16_t>(modes.steps.begin() + 1, modes.steps.end()), deaths.at(mode)) << text;
        EXPECT_NE(life.freed, 0) << text;
    }
    EXPECT_EQ(random_modes.size(), 2u) << "the draws give both modes";
}

// The single-state figures and the props of one set-up: set up, then state 1
// and nothing more to the run's end; the special object's record is the
// stage's script pointer from its set-up on.
TEST_F(scene_t1_run, the_single_state_figures_and_props_stand_in_state_1)
{
    const uint32_t standing[] = {0x0240AC, 0x0240C0, 0x0240D4, 0x024150, 0x024164,
                                 0x02497E, 0x024B84, 0x024BCC, 0x024CA0};
    for (uint32_t routine : standing) {
        SCOPED_TRACE(routine);
        const enemy_life life = life_of(routine);
        EXPECT_EQ(life.steps, states({1})) << life_text(life, true);
        EXPECT_EQ(life.freed, 0) << life_text(life, true);
    }
    const enemy_life special = life_of(0x024BCC);
    EXPECT_EQ(record->states[special.created].special, record_of(first_slot + special.slot));
    EXPECT_NE(record->states[special.created - 1].special, record_of(first_slot + special.slot));
}

// The falling figures: shot (or left without their solid prop), each falls,
// strikes the floor once and leaves it rising, and drops away to its free.
TEST_F(scene_t1_run, each_falling_figure_falls_strikes_the_floor_once_and_leaves_it)
{
    for (uint32_t routine : {0x0249EE, 0x024A0E, 0x024A2E}) {
        SCOPED_TRACE(routine);
        const enemy_life life = life_of(routine);
        const std::string text = life_text(life, true);
        const bool on_prop = routine == 0x024A2E;
        EXPECT_EQ(life.steps, on_prop ? states({1, 255, 254, 253}) : states({1, 254, 253})) << text;
        const int landed = frame_of_state(life, 253);
        ASSERT_NE(landed, 0) << text;
        EXPECT_LT(head_at(life, landed).y, head_at(life, frame_of_state(life, 254)).y) << text;
        EXPECT_GT(head_at(life, landed + 8).y, head_at(life, landed).y) << "it leaves the floor: " << text;
        EXPECT_NE(life.freed, 0) << text;
    }
    // The figure on the solid prop takes the kill mark in the frame its prop
    // is shot and loses its solidity, and the credit of the rider who shot
    // it; the prop stands on, no longer solid.
    const enemy_life figure = life_of(0x024A2E);
    const enemy_life prop = life_of(0x024C44);
    EXPECT_EQ(prop.steps, states({1, 254})) << life_text(prop, true);
    EXPECT_EQ(prop.freed, 0) << life_text(prop, true);
    const int shot = frame_of_state(prop, 254);
    EXPECT_EQ(frame_of_state(figure, 255), shot) << life_text(figure, true);
    EXPECT_GT(shot, figure.created + 10) << "it stood on the prop first: " << life_text(figure, true);
    const uint8_t credit = head_at(prop, shot).striker & 0x0F;
    EXPECT_NE(credit, 0);
    EXPECT_EQ(head_at(figure, shot + 1).striker & 0x0F, credit);
}

// The types that move by themselves: the killed enemy's fall, landing and
// hop; the drift to the left; the bounce at ground level and the drop out;
// the homing object that reaches the first rider and marks it.
TEST_F(scene_t1_run, the_moving_types_fall_hop_drift_bounce_and_home_in_on_their_rider)
{
    const enemy_life hopper = life_of(0x02153E);
    EXPECT_EQ(hopper.steps, states({1, 254, 253})) << life_text(hopper, true);
    const int landed = frame_of_state(hopper, 253);
    ASSERT_NE(landed, 0);
    EXPECT_LT(head_at(hopper, landed).y, head_at(hopper, frame_of_state(hopper, 254)).y);
    EXPECT_GT(head_at(hopper, landed + 8).y, head_at(hopper, landed).y) << "the hop";
    EXPECT_NE(hopper.freed, 0);

    const enemy_life drifter = life_of(0x022D3E);
    EXPECT_EQ(drifter.steps, states({1, 2})) << life_text(drifter, true);
    EXPECT_LT(head_at(drifter, drifter.freed - 1).x, drifter.places.front() - 100) << life_text(drifter, true);

    // It falls from high up to the bounce at height 16, then drops out.
    const enemy_life bouncer = life_of(0x022DE0);
    EXPECT_EQ(bouncer.steps, states({1, 2})) << life_text(bouncer, true);
    const int bounce = frame_of_state(bouncer, 2);
    EXPECT_GT(bouncer.heights.front(), 100);
    EXPECT_LT(head_at(bouncer, bounce).y, 24) << life_text(bouncer, true);
    EXPECT_GT(head_at(bouncer, bounce + 6).y, head_at(bouncer, bounce).y) << "the bounce";
    EXPECT_NE(bouncer.freed, 0);

    const enemy_life homing = life_of(0x022E88);
    EXPECT_EQ(homing.steps, states({1})) << life_text(homing, true);
    ASSERT_NE(homing.freed, 0);
    EXPECT_EQ(record->states[homing.created].rider_1_mark, 0);
    EXPECT_EQ(record->states[homing.freed].rider_1_mark, 1) << "it ends on reaching the rider, marking it";
    EXPECT_EQ(record->states[homing.freed - 1].rider_1_mark, 0);
}

// The burn-out throws: the thrown one shot in flight falls on in the lying
// state and is removed outside its rectangle; the dropped one lands at
// once, lies for its fuse, burns out and is freed; the one placed lying,
// shot, burns its fuse down in the shot state and is freed.
TEST_F(scene_t1_run, the_burn_out_throws_land_lie_and_burn_out_or_fall_on_when_shot_in_flight)
{
    const enemy_life thrown = life_of(0x025E14);
    EXPECT_EQ(thrown.steps, states({1, 2})) << life_text(thrown, true);
    const int shot = frame_of_state(thrown, 2);
    EXPECT_GT(head_at(thrown, shot).y, 64) << "shot in the air: " << life_text(thrown, true);
    EXPECT_LT(head_at(thrown, thrown.freed - 1).y, head_at(thrown, shot).y) << "it falls on";
    EXPECT_NE(thrown.freed, 0);

    const enemy_life dropped = life_of(0x025E48);
    EXPECT_EQ(dropped.steps, states({1, 2, 3})) << life_text(dropped, true);
    const int fuse = frame_of_state(dropped, 3) - frame_of_state(dropped, 2);
    EXPECT_GE(fuse, 56);
    EXPECT_LE(fuse, 80);
    EXPECT_GT(dropped.freed, frame_of_state(dropped, 3));

    const enemy_life lying = life_of(0x026062);
    EXPECT_EQ(lying.steps, states({1, 255})) << life_text(lying, true);
    ASSERT_NE(lying.freed, 0);
    EXPECT_LE(lying.freed - lying.created, 160) << "its fuse, longest 155 frames, and the burn-out";
}

// The longest-lived projectile of `type`: its (type state, pose) changes,
// each once as it enters it, and its heights then. (Kind 0x044AFC's launch
// words, the campaign's, leave its slot free, so a later burst may take it.)
struct shot_life {
    int frames = 0;
    std::vector<uint16_t> steps;
    std::vector<int16_t> heights;
};
shot_life longest_shot_of(uint8_t type)
{
    shot_life longest;
    for (int f = 1; f <= record->frames; ++f)
        for (uint32_t k = 0; k < shot_slots; ++k) {
            const shot_state& first = record->states[f].shots[k];
            const shot_state& before = record->states[f - 1].shots[k];
            if (first.status == 0 || first.type != type || (before.status != 0 && before.type == type))
                continue;
            shot_life life;
            for (int g = f; g <= record->frames; ++g, ++life.frames) {
                const shot_state& s = record->states[g].shots[k];
                if (s.status == 0 || s.type != type)
                    break;
                const uint16_t step = mode_and_state(s.type_state, s.pose);
                if (life.steps.empty() || life.steps.back() != step) {
                    life.steps.push_back(step);
                    life.heights.push_back(s.y);
                }
            }
            if (life.frames > longest.frames)
                longest = life;
        }
    return longest;
}

// The firing shooter aims at the nearest rider and fires its bursts: each
// kind's projectile is launched in flight (pose 1) and comes down on the
// floor: kind 0x029948 to height 24, where it lies turning between pose 16
// (state 2) and pose 17 (state 1) every frame; the others onto the map's
// floor in landing pose 2, kind 0x044B6A's flight bent down to it.
TEST_F(scene_t1_run, the_firing_shooters_projectiles_of_each_kind_fly_and_come_down)
{
    const uint16_t flight = mode_and_state(1, 1), landed = mode_and_state(1, 2);
    const struct {
        const char* kind;
        std::vector<uint16_t> steps;
        int16_t height; // at the last step
    } kinds[] = {
        {"0x029948", {flight, mode_and_state(2, 16), mode_and_state(1, 17)}, 24},
        {"0x044AB4", {flight, landed}, 15},
        {"0x044AFC", {flight, landed}, 15},
        {"0x044B6A", {flight, landed}, 15},
        {"0x044CD6", {flight, landed}, 15},
    };
    for (uint32_t k = 0; k < sizeof scene_t1_projectile_types; ++k) {
        SCOPED_TRACE(kinds[k].kind);
        const shot_life life = longest_shot_of(scene_t1_projectile_types[k]);
        ASSERT_GE(life.steps.size(), kinds[k].steps.size());
        EXPECT_EQ(std::vector<uint16_t>(life.steps.begin(), life.steps.begin() + kinds[k].steps.size()),
                  kinds[k].steps);
        EXPECT_EQ(life.heights[kinds[k].steps.size() - 1], kinds[k].height);
    }
    const shot_life lying = longest_shot_of(scene_t1_projectile_types[0]);
    EXPECT_GT(lying.steps.size(), 8u) << "it turns between the two poses";
}

// The digests of the arcade program's hash files of the same pack and
// script. A change to the run's behaviour changes them: record them again,
// on purpose, from the failure's message.
constexpr uint64_t board_digest = 0x2A4601FA17F52BCD;
constexpr uint64_t video_digest = 0x3AD5A8965F18D979;
constexpr uint64_t sound_digest = 0x4822BB0594FB0875;

struct scene_t1_objects_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_t1_objects_program_runs", "dustmoor.assets", write_scene_t1_pack,
                        {{"scene_t1.script", campaign_script(scene_t1_run_frames)}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_t1_objects_program_runs, the_arcade_edition_keeps_the_digests_of_the_objects_run)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_t1.script", scene_t1_run_frames);
    expect_kept_digests(hashes, board_digest, video_digest, sound_digest);
}

} // namespace
