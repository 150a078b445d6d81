// The behaviour tables' deaths and screen entries in play: the campaign
// with the scene's stage-0 waves, in this process under a frame probe as the
// host feeds the campaign script's first frames, each enemy's modes and
// states checked in the order the run reaches them; and the arcade
// program's kept run of the same pack and script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_b2_deaths.h"

namespace {

constexpr int max_frames = int(scene_b2_deaths_run_frames);
// Slot groups 0 to 2: records 8 to 55.
constexpr uint32_t first_slot = 8, slot_count = 48;
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status, mode, state, chain;
    uint16_t program;
    int16_t x, y;
};
struct frame_state {
    uint8_t stage;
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
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(first_slot + k);
        s.slots[k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::mode),
                      read_sprite_byte(r + object_field::state),  read_sprite_byte(r + 0x21),
                      read_sprite_word(r + 0x22),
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
            std::printf(" | %u p%u m%u.%u x%d y%d", first_slot + k, r.program, r.mode, r.state, r.x, r.y);
    }
    std::printf("\n");
}

struct scene_b2_deaths_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_b2_deaths_run", scene_b2_deaths_program, campaign_script(scene_b2_deaths_run_frames),
                     max_frames, on_frame, &script);
        print_traced_frames("DUSTMOOR_SCENE_B2_TRACE", record ? record->frames : 0, print_frame);
    }
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
};

// The one life of `program`'s enemy.
enemy_life life_of(uint16_t program)
{
    std::vector<enemy_life> lives = enemy_lives(record->frames, slot_count, 3, [](int frame, uint32_t slot) {
        const slot_state& s = record->states[frame].slots[slot];
        return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
    });
    std::erase_if(lives, [program](const enemy_life& life) { return life.program != program; });
    EXPECT_EQ(lives.size(), 1u) << "program " << program << " comes once";
    return lives.empty() ? enemy_life{} : lives[0];
}

uint16_t m(uint8_t mode, uint8_t state) { return mode_and_state(mode, state); }

// The life's steps from its first `first` on.
std::vector<uint16_t> steps_from(const enemy_life& life, uint16_t first)
{
    auto at = std::find(life.steps.begin(), life.steps.end(), first);
    return {at, life.steps.end()};
}

// Where the life stood (x, y) in its first frame of `step`.
std::pair<int16_t, int16_t> place_at(const enemy_life& life, uint16_t step)
{
    auto at = std::find(life.steps.begin(), life.steps.end(), step);
    if (at == life.steps.end())
        return {-1000, -1000};
    const size_t k = size_t(at - life.steps.begin());
    return {life.places[k], life.heights[k]};
}

// The first frame the game played stage 1.
int stage_1_frame()
{
    for (int f = 1; f <= record->frames; ++f)
        if (record->states[f].stage == 1)
            return f;
    return 0;
}

// Shot by the riders, each shooter's hit picks its type's hit mode and table
// 0x01C4D8 plays that mode's death, state by state, from the frame it is
// shot; all but the one that rests are freed by their handlers.
TEST_F(scene_b2_deaths_run, each_shooter_dies_through_its_hit_modes_handler_state_by_state)
{
    struct expected {
        const char* handler;
        std::vector<uint16_t> death;
    };
    const expected deaths[scene_b2_shooter_count] = {
        // Pose 20, the hop once the part's animation has run, the bounce on
        // the floor, the settle and the parts' blink.
        {"0x01C716", {m(4, 0), m(4, 1), m(4, 2), m(4, 3), m(4, 4)}},
        // The death pose (16, 28), freed when its animation ends.
        {"0x01C8C8", {m(5, 0), m(5, 1)}},
        {"0x01C8F4", {m(6, 0), m(6, 1)}},
        // The pose, the drop onto the fixed floor that switches scroll
        // pairs with a hop, the settle, then the rest.
        {"0x01C96A", {m(7, 0), m(7, 1), m(7, 2), m(7, 3), m(7, 4)}},
        // Pose 20, the hop, the bounce at height 152, the landing there and
        // the parts' blink.
        {"0x01CA3C", {m(8, 0), m(8, 1), m(8, 2), m(8, 3), m(8, 4)}},
    };
    for (uint32_t k = 0; k < scene_b2_shooter_count; ++k) {
        const scene_b2_shooter& shooter = scene_b2_shooters[k];
        SCOPED_TRACE(deaths[k].handler);
        const enemy_life life = life_of(shooter.program);
        const std::string text = life_text(life, true);
        ASSERT_FALSE(life.steps.empty());
        EXPECT_EQ(life.steps.front(), m(0, 0)) << "it stands in mode 0 until it is shot: " << text;
        EXPECT_EQ(steps_from(life, m(shooter.hit_mode, 0)), deaths[k].death) << text;
        EXPECT_NE(life.freed, 0) << text;
    }
    // The bounces: 0x01C716's on the floor below where it stood, 0x01CA3C's
    // at height 152 whatever the map holds, 0x01C96A's at 24.
    const enemy_life hop = life_of(scene_b2_shooters[0].program);
    EXPECT_LT(place_at(hop, m(4, 4)).second, place_at(hop, m(4, 0)).second) << life_text(hop, true);
    EXPECT_EQ(place_at(life_of(scene_b2_shooters[4].program), m(8, 4)).second, 152);
    // 0x01C96A's shooter rests on after its last state: the stage's end
    // clears it, hundreds of frames later.
    const enemy_life rests = life_of(scene_b2_shooters[3].program);
    EXPECT_EQ(place_at(rests, m(7, 4)).second, 24);
    EXPECT_EQ(rests.steps.back(), m(7, 4));
    EXPECT_GT(rests.freed - rests.frames.back(), 600) << life_text(rests, true);
    EXPECT_GE(rests.freed, stage_1_frame() - 100);
}

// The walkers that come in in a dying mode of their table: each death's
// states in order to the blink that frees it.
TEST_F(scene_b2_deaths_run, each_walker_that_comes_in_dying_plays_its_tables_death_to_the_blink)
{
    struct expected {
        const char* handler;
        std::vector<uint16_t> steps;
        bool launched; // thrown rightward by its facing
    };
    const expected deaths[4] = {
        // 0x01E6B8: the pose, the diagonal launch, the flight, the landing,
        // the blink with its part.
        {"0x01E6B8", {m(33, 1), m(33, 2), m(33, 3), m(33, 4)}, true},
        // 0x01E668: no floor under it: the fall, then pose 22, its end and
        // the blink with its part.
        {"0x01E668", {m(34, 1), m(34, 2), m(34, 3), m(34, 4)}, false},
        // 0x0203AA at the wave's height: the stage's upper floor under it,
        // so no fall: pose 21 at once, its end and the blink on the ground.
        {"0x0203AA", {m(33, 2), m(33, 3), m(33, 4)}, false},
        // 0x0204E4: the pose, the diagonal launch, the flight, the landing
        // and the blink.
        {"0x0204E4", {m(34, 1), m(34, 2), m(34, 3), m(34, 4)}, true},
    };
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(deaths[k].handler);
        const enemy_life life = life_of(scene_b2_walkers[k].program);
        const std::string text = life_text(life, true);
        EXPECT_EQ(life.steps, deaths[k].steps) << text;
        EXPECT_NE(life.freed, 0) << text;
        ASSERT_FALSE(life.places.empty());
        if (deaths[k].launched)
            EXPECT_GT(life.places.back(), life.places.front() + 64) << text;
        else
            EXPECT_LT(std::abs(life.places.back() - life.places.front()), 8) << text;
    }
    // The flights come down on the floor they started from.
    const enemy_life launched = life_of(scene_b2_walkers[0].program);
    EXPECT_LT(place_at(launched, m(33, 4)).second, 48) << life_text(launched, true);
}

// The screen entries: each walker waits in pose 1, plays pose 26, starts
// its object script, which brings its companion 16 pixels behind it, and
// walks on from mode 0 (table 0x01E9FA's on the stage's upper floor, off
// its edge and down to the lower one); killed, it and its companion die in
// mode 32 through their table's death: 0x01E582's collapse (state 0 on a
// floor goes on to state 2) and 0x02003A's knock-back.
TEST_F(scene_b2_deaths_run, each_screen_entry_starts_its_script_walks_on_and_dies_with_its_companion)
{
    struct expected {
        const char* handler;
        const scene_b2_walker& entering;
        const scene_b2_walker& companion;
        std::vector<step_at> walk;
        std::vector<uint16_t> death;
    };
    constexpr int16_t lower_floor = 15, upper_floor = 55;
    const expected entries[2] = {
        {"0x01DF92", scene_b2_walkers[4], scene_b2_walkers[6], {{m(0, 0)}, {m(1, 0), lower_floor}, {m(32, 0)}},
         {m(32, 0), m(32, 2), m(32, 3), m(32, 4)}},
        {"0x01FED8", scene_b2_walkers[5], scene_b2_walkers[7],
         {{m(0, 0)}, {m(1, 0), upper_floor}, {m(6, 0), upper_floor}, {m(1, 0), lower_floor}, {m(32, 0)}},
         {m(32, 0), m(32, 1), m(32, 2), m(32, 3), m(32, 4)}},
    };
    for (const expected& e : entries) {
        SCOPED_TRACE(e.handler);
        const enemy_life life = life_of(e.entering.program);
        const enemy_life companion = life_of(e.companion.program);
        const std::string text = life_text(life, true);
        ASSERT_FALSE(life.steps.empty());
        EXPECT_EQ(life.steps.front(), m(scene_b2_screen_entry_mode, 1)) << text;
        EXPECT_TRUE(in_order(life, e.walk)) << text;
        EXPECT_EQ(steps_from(life, m(32, 0)), e.death) << text;
        EXPECT_NE(life.freed, 0) << text;
        // The companion comes while the walker is still in the entry's mode,
        // 16 pixels behind it.
        const int entered = life.frames[size_t(std::find(life.steps.begin(), life.steps.end(), m(0, 0)) -
                                               life.steps.begin())];
        EXPECT_GT(companion.created, life.created) << life_text(companion, true);
        EXPECT_LE(companion.created, entered) << life_text(companion, true);
        ASSERT_FALSE(companion.places.empty());
        EXPECT_EQ(companion.places.front(), life.places.front() + 16) << life_text(companion, true);
        EXPECT_TRUE(in_order(companion, e.walk)) << life_text(companion, true);
        EXPECT_EQ(steps_from(companion, m(32, 0)), e.death) << life_text(companion, true);
    }
}

// The digests of the arcade program's hash files of the same pack and
// script. A change to the run's behaviour changes them: record them again,
// on purpose, from the failure's message.
constexpr uint64_t board_digest = 0x99EE03062E3586EA;
constexpr uint64_t video_digest = 0x983CF560107F2293;
constexpr uint64_t sound_digest = 0x47A132071B1090EA;

struct scene_b2_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_b2_program_runs", "dustmoor.assets", write_scene_b2_deaths_pack,
                        {{"scene_b2_deaths.script", campaign_script(scene_b2_deaths_run_frames)}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_b2_program_runs, the_arcade_edition_keeps_the_digests_of_the_deaths_run)
{
    const program_hashes hashes =
        hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_b2_deaths.script", scene_b2_deaths_run_frames);
    expect_kept_digests(hashes, board_digest, video_digest, sound_digest);
}

} // namespace
