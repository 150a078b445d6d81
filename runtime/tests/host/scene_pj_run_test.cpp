// Enemy projectiles that strike the riders: the firing shooter's bursts of
// five projectile kinds in the campaign's first stage, in this process
// under a frame probe as the host feeds the campaign script's first frames,
// each kind's strike, kill mark and hit state checked against the rider it
// strikes and that rider's knock-down; and the arcade program's kept run of
// the same pack and script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_pj.h"
#include "runtime/tests/host/scene_t1.h"

namespace {

constexpr int max_frames = int(scene_pj_run_frames);
constexpr uint32_t shot_slots = 14;
constexpr uint32_t shot_record(uint32_t k) { return 0x183880 + 0x80 * k; }
constexpr uint32_t rider_count = 2;

struct shot_state {
    uint8_t status, type, type_state, pose, contact;
    int16_t x, y;
};
struct rider_state {
    uint8_t type_state, struck_by, contact;
    int16_t x, y;
};
struct frame_state {
    shot_state shots[shot_slots];
    rider_state riders[rider_count];
    uint16_t tally[rider_count]; // the damage tally of each rider
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    for (uint32_t k = 0; k < shot_slots; ++k) {
        const uint32_t r = shot_record(k);
        s.shots[k] = {read_sprite_byte(r + object_field::status),     read_sprite_byte(r + object_field::type),
                      read_sprite_byte(r + object_field::type_state), read_sprite_byte(r + object_field::pose),
                      read_sprite_byte(r + object_field::contact),    int16_t(read_sprite_word(r + object_field::x)),
                      int16_t(read_sprite_word(r + object_field::y))};
    }
    for (uint32_t n = 0; n < rider_count; ++n) {
        const uint32_t h = player_head(n);
        s.riders[n] = {read_sprite_byte(h + object_field::type_state), read_sprite_byte(h + object_field::struck_by),
                       read_sprite_byte(h + object_field::contact), int16_t(read_sprite_word(h + object_field::x)),
                       int16_t(read_sprite_word(h + object_field::y))};
    }
    for (uint32_t n = 0; n < rider_count; ++n)
        s.tally[n] = read_work_word(bounty_share_counters + 2 * n);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d", f);
    for (const rider_state& r : s.riders)
        std::printf(" | rider s%u by%02X c%02X x%d y%d", r.type_state, r.struck_by, r.contact, r.x, r.y);
    for (const shot_state& r : s.shots)
        if (r.status != 0)
            std::printf(" | shot t%u s%u p%u c%02X x%d y%d", r.type, r.type_state, r.pose, r.contact, r.x, r.y);
    std::printf("\n");
}

struct scene_pj_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_pj_run", scene_pj_program, campaign_script(scene_pj_run_frames), max_frames, on_frame,
                     &script);
        print_traced_frames("DUSTMOOR_SCENE_PJ_TRACE", record ? record->frames : 0, print_frame);
    }
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
};

// Each frame in which the collision pass marks a projectile that struck a
// rider (+0x60 bit 0): the frame and the projectile's slot.
struct strike {
    int frame;
    uint32_t slot;
};
std::vector<strike> strikes()
{
    std::vector<strike> found;
    for (int f = 1; f <= record->frames; ++f)
        for (uint32_t k = 0; k < shot_slots; ++k) {
            const shot_state& s = record->states[f].shots[k];
            if (s.status != 0 && (s.contact & 0x01) != 0)
                found.push_back({f, k});
        }
    return found;
}
// The rider struck in `frame`: the one whose +0x6F changes then.
uint32_t rider_struck_in(int frame)
{
    for (uint32_t n = 0; n < rider_count; ++n)
        if (record->states[frame].riders[n].struck_by != 0 && record->states[frame - 1].riders[n].struck_by == 0)
            return n;
    return rider_count;
}

// Each projectile that reaches a rider strikes it, in flight: the rider
// takes the projectile's hit kind (kind 0x029948's launch loads none: 0) and
// is knocked down (type state 4) until it gets up; the projectile takes the
// kill mark, clearing its strike. The kinds with the hit state show pose 4
// in state -2 until their stream frees them; kind 0x029948 flies on marked
// until it leaves the picture. Each rider is struck twice, by four kinds.
TEST_F(scene_pj_run, each_striking_projectile_knocks_its_rider_down_and_takes_the_kill_mark)
{
    const std::vector<strike> list = strikes();
    ASSERT_EQ(list.size(), 4u);
    std::vector<uint8_t> kinds;
    uint32_t struck[rider_count] = {};
    for (const strike& hit : list) {
        SCOPED_TRACE(hit.frame);
        const shot_state& shot = record->states[hit.frame].shots[hit.slot];
        kinds.push_back(shot.type);
        EXPECT_EQ(shot.pose, 1) << "struck in flight";
        const uint32_t rider = rider_struck_in(hit.frame);
        ASSERT_LT(rider, rider_count) << "a rider is struck in the same frame";
        ++struck[rider];
        const bool launch_a = shot.type == scene_t1_projectile_types[0];
        EXPECT_EQ(record->states[hit.frame].riders[rider].struck_by & 0x0F, launch_a ? 0 : scene_pj_hit_kind);
        for (int f = hit.frame + 2; f < hit.frame + 40; ++f)
            EXPECT_EQ(record->states[f].riders[rider].type_state, 4) << "knocked down at " << f;
        bool up = false;
        for (int f = hit.frame + 40; f <= record->frames && !up; ++f)
            up = record->states[f].riders[rider].type_state != 4;
        EXPECT_TRUE(up) << "the rider gets up";
        const shot_state& marked = record->states[hit.frame + 1].shots[hit.slot];
        EXPECT_EQ(marked.contact & 0x81, 0) << "the kill mark clears the strike";
        if (launch_a) {
            EXPECT_EQ(marked.type_state, 255);
            EXPECT_EQ(marked.pose, 1);
            EXPECT_LT(marked.x, shot.x) << "it flies on";
            continue;
        }
        int freed = 0;
        for (int f = hit.frame + 1; f <= record->frames && freed == 0; ++f) {
            const shot_state& s = record->states[f].shots[hit.slot];
            if (s.status == 0)
                freed = f;
            else {
                EXPECT_EQ(s.type_state, 254) << f;
                EXPECT_EQ(s.pose, 4) << f;
                EXPECT_EQ(s.x, marked.x) << "it stays where it struck";
            }
        }
        EXPECT_EQ(freed - hit.frame, 25) << "its stream shows pose 4 for 24 frames, then frees it";
    }
    const std::vector<uint8_t> expected = {scene_t1_projectile_types[0], scene_t1_projectile_types[1],
                                           scene_t1_projectile_types[2], scene_t1_projectile_types[3]};
    std::vector<uint8_t> sorted = kinds, sorted_expected = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(sorted, sorted_expected) << "kinds 0x029948, 0x044AB4, 0x044AFC and 0x044B6A";
    EXPECT_EQ(struck[0], 2u);
    EXPECT_EQ(struck[1], 2u);
}

// Every kind flies with the strike bit its launch words give it, and a
// landing clears it; a landed projectile is freed by its stream, so that
// the later bursts find slots; kind 0x029948 comes to rest and vanishes as
// it first turns, and kind 0x044B6A, launched fast, leaves the picture before it comes down.
TEST_F(scene_pj_run, the_projectiles_fly_striking_and_a_landing_clears_the_strike_and_frees_the_slot)
{
    for (uint32_t k = 0; k < sizeof scene_t1_projectile_types; ++k) {
        SCOPED_TRACE(int(scene_t1_projectile_types[k]));
        bool flew_striking = false, landed = false, rested = false, turned = false;
        for (int f = 1; f <= record->frames; ++f)
            for (uint32_t j = 0; j < shot_slots; ++j) {
                const shot_state& s = record->states[f].shots[j];
                if (s.status == 0 || s.type != scene_t1_projectile_types[k] || s.type_state >= 254)
                    continue;
                if (s.pose == 1)
                    flew_striking = flew_striking || (s.contact & 0x80) != 0;
                rested = rested || s.pose == 16;
                turned = turned || s.pose == 17;
                if (s.pose != 2 || record->states[f - 1].shots[j].pose == 2 || f + 24 > record->frames)
                    continue;
                landed = true;
                EXPECT_EQ(s.contact, 0) << "landed at " << f;
                // Its frame for 24 frames, then the slot is free (or a later
                // burst's projectile has taken it).
                const shot_state& last = record->states[f + 23].shots[j];
                const shot_state& after = record->states[f + 24].shots[j];
                EXPECT_TRUE(last.status != 0 && last.pose == 2 && last.x == s.x) << f;
                EXPECT_TRUE(after.status == 0 || after.pose != 2 || after.x != s.x) << "freed after its frame " << f;
            }
        EXPECT_TRUE(flew_striking);
        EXPECT_EQ(rested, k == 0) << "kind 0x029948 comes to rest";
        EXPECT_FALSE(turned) << "and vanishes as it first turns";
        // Kind 0x044B6A's fast flight bends down only past the riders, out
        // of the picture.
        EXPECT_EQ(landed, k != 0 && k != 3);
    }
}

// The firing shooters' bodies take the damage by the number of players, 12
// for two, tallied for the rider whose shot struck: each rider's tally
// grows only in steps of 12, and both riders' shots are tallied.
TEST_F(scene_pj_run, the_riders_hits_on_the_shooters_are_tallied_by_rider)
{
    for (uint32_t n = 0; n < rider_count; ++n) {
        SCOPED_TRACE(n);
        for (int f = 1; f <= record->frames; ++f) {
            const int step = record->states[f].tally[n] - record->states[f - 1].tally[n];
            EXPECT_TRUE(step == 0 || step == 12) << f << ": " << step;
        }
        EXPECT_GE(record->states[record->frames].tally[n], 24);
    }
}

// The digests of the arcade program's hash files of the same pack and
// script. A change to the run's behaviour changes them: record them again,
// on purpose, from the failure's message.
constexpr uint64_t board_digest = 0xA1E0527571EAC7DD;
constexpr uint64_t video_digest = 0x0BED452F80B66914;
constexpr uint64_t sound_digest = 0x8C1D60585BA73508;
struct scene_pj_projectiles_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_pj_projectiles_program_runs", "dustmoor.assets", write_scene_pj_pack,
                        {{"scene_pj.script", campaign_script(scene_pj_run_frames)}});
    }
};
// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_pj_projectiles_program_runs, the_arcade_edition_keeps_the_digests_of_the_projectiles_run)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_pj.script", scene_pj_run_frames);
    expect_kept_digests(hashes, board_digest, video_digest, sound_digest);
}

} // namespace
