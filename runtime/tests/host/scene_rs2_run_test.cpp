// The riders' contacts in play: the campaign's first stage with its zone
// objects, pick-up items and item carriers, played in this process under a
// frame probe with both riders and the objects' slots read every frame;
// and the real program's kept run of that scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/rider_sequence_passes.h"
#include "runtime/tests/host/scene_rs2.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_rs2_frames);
constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};
constexpr uint32_t first_slot = 0x180000;
constexpr int slots = 24; // 0x180000-0x180B80: the front slots and the zones' slots

struct rider_state {
    uint8_t live, routine, state, action, held, flags27, shot_limit, struck_by;
    uint16_t status, contact;
    int16_t x, y;
    uint32_t carrier;
};
struct object_state {
    uint8_t status, type, type_state, contact, kind, struck_by, step, signal;
    int16_t x, y;
};
struct frame_state : flow_bytes {
    rider_state riders[2];
    object_state objects[slots];
    uint8_t lives[2];
    uint16_t map_x;
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    for (int n = 0; n < 2; ++n) {
        const uint32_t m = player_heads[n];
        s.riders[n] = {read_sprite_byte(m + object_field::status),
                       read_sprite_byte(m + 0x31),
                       read_sprite_byte(m + 0x35),
                       read_sprite_byte(m + 0x75),
                       read_sprite_byte(m + 0x2E),
                       read_sprite_byte(m + 0x27),
                       read_sprite_byte(m + 0x1B),
                       read_sprite_byte(m + 0x6F),
                       read_sprite_word(m + 0x22),
                       read_sprite_word(m + 0x36),
                       int16_t(read_sprite_word(m + object_field::x)),
                       int16_t(read_sprite_word(m + object_field::y)),
                       read_sprite_long(m + 0x80 + 0x5C)};
        const uint32_t stats = read_sprite_long(m + 0x80 + 0x66);
        s.lives[n] = stats >= 0x104000 && stats < 0x108000 ? read_work_byte(stats) : 0;
    }
    for (int k = 0; k < slots; ++k) {
        const uint32_t o = first_slot + 0x80 * uint32_t(k);
        s.objects[k] = {
            read_sprite_byte(o + object_field::status),       read_sprite_byte(o + object_field::type),
            read_sprite_byte(o + object_field::type_state),   read_sprite_byte(o + object_field::contact),
            read_sprite_byte(o + object_field::kind),         read_sprite_byte(o + object_field::struck_by),
            read_sprite_byte(o + object_field::program_step), read_sprite_byte(o + 0x42),
            int16_t(read_sprite_word(o + object_field::x)),   int16_t(read_sprite_word(o + object_field::y))};
    }
    s.map_x = read_work_word(0x106032);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d.%d p%d st%d X%d", f, s.mode, s.mode_step, s.phase, s.stage, s.map_x);
    for (int n = 0; n < 2; ++n) {
        const rider_state& r = s.riders[n];
        std::printf(" | r%d s%d a%d h%02X f%02X L%d/%d o%02X S%04X c%04X x%d y%d C%06X", r.routine, r.state, r.action,
                    r.held, r.flags27, r.shot_limit, s.lives[n], r.struck_by, r.status, r.contact, r.x, r.y,
                    r.carrier & 0xFFFFFF);
    }
    std::printf("\n      ");
    for (int k = 0; k < slots; ++k) {
        const object_state& o = s.objects[k];
        if (o.status == 0)
            continue;
        std::printf(" [%06X t%02X s%d c%02X k%02X o%02X p%d g%d %d,%d]", first_slot + 0x80 * k, o.type, o.type_state,
                    o.contact, o.kind, o.struck_by, o.step, o.signal, o.x, o.y);
    }
    std::printf("\n");
}

struct scene_rs2_run : probe_folder_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        open_suite("scene_rs2_run");
        played = play_traced(scene_rs2_program(), scene_rs2_script(), max_frames, on_frame, &script,
                             "DUSTMOOR_SCENE_RS2_TRACE", print_frame);
    }
    static inline testing::AssertionResult played = testing::AssertionSuccess();
};

// ---- What the frames show ----

constexpr uint8_t item_types[] = {0x5B, 0x5C, 0x5D, 0x5F, 0x61, 0x62, 0x63, 0x36, 0x37, 0x38};
bool is_item(uint8_t type)
{
    return std::find(std::begin(item_types), std::end(item_types), type) != std::end(item_types);
}

const object_state& slot(int f, int k)
{
    return record->states[f].objects[k];
}
const rider_state& rider(int f, int n)
{
    return record->states[f].riders[n];
}

// The first slot holding a live object of `type` at frame `f`, or -1.
int slot_of_type(int f, uint8_t type)
{
    for (int k = 0; k < slots; ++k)
        if (slot(f, k).status != 0 && slot(f, k).type == type)
            return k;
    return -1;
}

// The states an object passes through from frame `f` on, until its slot is
// freed (or another type takes it), each once.
std::vector<int> states_until_freed(int f, int k, int* freed = nullptr)
{
    const uint8_t type = slot(f, k).type;
    std::vector<int> states;
    for (; f <= record->frames && slot(f, k).status != 0 && slot(f, k).type == type; ++f)
        if (states.empty() || states.back() != slot(f, k).type_state)
            states.push_back(slot(f, k).type_state);
    if (freed)
        *freed = f;
    return states;
}

TEST_F(scene_rs2_run, the_scene_runs_in_the_first_stage_to_its_end)
{
    ASSERT_TRUE(played);
    for (int f = 1; f <= record->frames; ++f)
        ASSERT_EQ(record->states[f].stage, 0) << f;
    // The riders reach the end of the map, both in control.
    EXPECT_GE(record->states[record->frames].map_x, 1000);
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(rider(record->frames, n).routine, 3) << n;
}

// A rider touching an item is marked with its kind; the item with 0x0A when
// the rider takes its power, which it then shows in state 1 for a frame,
// and with 0x0B when the rider already has it, the item then taken away in
// states -3 and -4. Kind 0x0E gives repeat fire (flag 0x01), kind 0x0F
// paired shots (flag 0x02) and twice the shots, kind 0x0B a life.
TEST_F(scene_rs2_run, each_item_gives_its_power_once_and_one_whose_power_is_held_is_taken_away)
{
    ASSERT_TRUE(played);
    std::set<uint8_t> types_seen;
    int taken = 0, taken_away = 0, warned = 0;
    for (int f = 2; f + 2 <= record->frames; ++f) {
        for (int k = 0; k < slots; ++k) {
            const object_state& o = slot(f, k);
            if (o.status == 0 || !is_item(o.type))
                continue;
            if (slot(f - 1, k).status == 0 || slot(f - 1, k).type != o.type)
                types_seen.insert(o.type);
            const object_state& before = slot(f - 1, k);
            if (o.struck_by == 0 || before.struck_by != 0 || before.type != o.type)
                continue;
            SCOPED_TRACE(testing::Message() << "frame " << f << " slot " << k << " type " << int(o.type));
            int n = 0;
            while (n < 2 && rider(f, n).struck_by != o.kind)
                ++n;
            ASSERT_LT(n, 2) << "no rider marked with kind " << int(o.kind);
            const rider_state& was = rider(f - 1, n);
            const rider_state& now = rider(f + 2, n);
            bool has_power = false;
            switch (o.kind) {
            case 0x0E:
                has_power = was.flags27 & 0x01;
                break;
            case 0x0F:
                has_power = was.flags27 & 0x02;
                break;
            default:
                break;
            }
            ASSERT_EQ(o.struck_by, has_power ? 0x0B : 0x0A);
            if (o.kind == 0x0E) {
                EXPECT_TRUE(now.flags27 & 0x01);
            }
            if (o.kind == 0x0F && !has_power) {
                EXPECT_TRUE(now.flags27 & 0x02);
                EXPECT_EQ(now.shot_limit, 2 * was.shot_limit);
            }
            if (o.kind == 0x0B) {
                EXPECT_EQ(record->states[f + 2].lives[n], record->states[f - 1].lives[n] + 1);
            }
            if (has_power) {
                // Only scored: the shots stay as they were.
                EXPECT_EQ(now.shot_limit, was.shot_limit);
                EXPECT_EQ(states_until_freed(f + 1, k), (std::vector<int>{253, 252}));
                ++taken_away;
            } else {
                EXPECT_EQ(states_until_freed(f + 1, k), std::vector<int>{1});
                ++taken;
            }
        }
    }
    // An item out of the riders' reach blinks at the end of its lifetime
    // (state 3), untouched, until it is freed.
    for (int f = 2; f <= record->frames; ++f)
        for (int k = 0; k < slots; ++k)
            if (is_item(slot(f, k).type) && slot(f, k).status != 0 && slot(f, k).type_state == 3 &&
                slot(f - 1, k).type_state == 2 && slot(f, k).struck_by == 0) {
                int freed = 0;
                EXPECT_EQ(states_until_freed(f, k, &freed), std::vector<int>{3}) << f;
                EXPECT_LE(freed, record->frames);
                ++warned;
            }
    EXPECT_EQ(types_seen.size(), std::size(item_types));
    EXPECT_GE(taken, 6);
    EXPECT_GE(taken_away, 5);
    EXPECT_GE(warned, 1);
}

// Walking into the decor object lifts it (its contact cleared, the rider
// holding it); shoot throws it: action 11 with the held byte's top bit, the
// object in its thrown state flying on until it is freed.
TEST_F(scene_rs2_run, a_rider_lifts_the_object_it_walks_into_and_throws_it_with_shoot)
{
    ASSERT_TRUE(played);
    int lifted = 0, thrown = 0;
    for (int f = 2; f <= record->frames && !thrown; ++f) {
        if (!lifted && rider(f, 0).held == 0x01 && rider(f - 1, 0).held == 0)
            lifted = f;
        if (lifted && rider(f, 0).held == 0x81)
            thrown = f;
    }
    ASSERT_NE(lifted, 0);
    ASSERT_NE(thrown, 0);
    EXPECT_EQ(rider(thrown, 0).action, 11);
    EXPECT_EQ(rider(thrown + 1, 0).held, 0);
    const int k = slot_of_type(lifted, 0x30);
    ASSERT_GE(k, 0);
    EXPECT_EQ(slot(lifted, k).contact, 0);
    for (int f = lifted; f < thrown; ++f)
        ASSERT_EQ(slot(f, k).type_state, 1) << f;
    int freed = 0;
    EXPECT_EQ(states_until_freed(thrown, k, &freed), std::vector<int>{3});
    EXPECT_GT(slot(freed - 1, k).x - slot(thrown, k).x, 40);
    // The other rider never lifts.
    for (int f = 1; f <= record->frames; ++f)
        ASSERT_EQ(rider(f, 1).held, 0) << f;
}

// The platform: both riders stand on it, carried by it. The pushing ground:
// rider 2, walking on into it, is pushed back along the map while it stands
// on it; rider 1 jumps it and is never on the ground over it.
TEST_F(scene_rs2_run, the_platform_carries_the_riders_and_the_pushing_ground_pushes_back_a_rider_on_foot)
{
    ASSERT_TRUE(played);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        int on_platform = 0;
        for (int f = 1; f <= record->frames; ++f) {
            const rider_state& r = rider(f, n);
            const int k = slot_of_type(f, 0x56);
            if (k >= 0 && (r.status & 0x00C0) == 0x00C0 && r.carrier == first_slot + 0x80u * uint32_t(k))
                ++on_platform;
        }
        EXPECT_GE(on_platform, 30);
        // The frames it stands within the pushing ground's reach, and its
        // place on the map from the first to the last of them.
        int pushed_frames = 0, first = 0, last = 0;
        for (int f = 1; f <= record->frames; ++f) {
            const int k = slot_of_type(f, 0x57);
            const rider_state& r = rider(f, n);
            if (k < 0 || std::abs(slot(f, k).x - r.x) > 12 || r.state != 0)
                continue;
            ++pushed_frames;
            first = first ? first : f;
            last = f;
        }
        const auto on_map = [&](int f) { return record->states[f].map_x + rider(f, n).x; };
        if (n == 0) {
            EXPECT_EQ(pushed_frames, 0);
        } else {
            // Back along the map, the right button held all the while.
            EXPECT_GE(pushed_frames, 10);
            EXPECT_LE(on_map(last) - on_map(first), -16);
        }
    }
}

// Up held on a carrier hands the rider to its automatic sequence, carried
// by that carrier (whose contact is cleared): the first carrier takes its
// rider through states 4-10 and lets it go, the second sets its rider down
// at once in state 11 with the carrier's award, flag 0x02 and twice the
// shots; both land in state 12 and go back to control.
TEST_F(scene_rs2_run, a_rider_on_a_carrier_with_up_held_rides_its_sequence_and_is_set_down)
{
    ASSERT_TRUE(played);
    const std::vector<int> expected[2] = {{1, 2, 4, 5, 6, 9, 10, 12}, {1, 2, 11, 12}};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const auto passes = sequence_passes(1, record->frames, [n](int f) {
            return std::pair<int, int>{rider(f, n).routine, rider(f, n).state};
        });
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0], expected[n]);
        int start = 1;
        while (rider(start, n).routine != 5)
            ++start;
        int end = start;
        while (rider(end, n).routine == 5)
            ++end;
        const uint32_t carrier = rider(start, n).carrier;
        ASSERT_GE(carrier, first_slot);
        const int k = int((carrier - first_slot) / 0x80);
        ASSERT_LT(k, slots);
        EXPECT_EQ(slot(start, k).type, 0x52);
        EXPECT_EQ(slot(start - 1, k).contact, 0x10);
        EXPECT_EQ(slot(start, k).contact, 0);
        EXPECT_EQ(rider(end, n).routine, 3);
        EXPECT_EQ(rider(end, n).state, 0);
        if (n == 1) {
            int award = start;
            while (rider(award, n).state != 12)
                ++award;
            EXPECT_EQ(rider(award - 1, n).flags27 & 0x02, 0);
            EXPECT_NE(rider(award, n).flags27 & 0x02, 0);
            EXPECT_EQ(rider(award, n).shot_limit, 2 * rider(award - 1, n).shot_limit);
            EXPECT_EQ(rider(award, n).struck_by, 0);
        }
    }
}

// A shot item carrier (struck with a shot's kind) drops an item of the
// floor kind at once and walks off; the carrier no shot reaches passes on
// through its states and leaves, dropping nothing.
TEST_F(scene_rs2_run, a_shot_item_carrier_drops_its_load_and_one_not_shot_leaves_with_it)
{
    ASSERT_TRUE(played);
    const struct {
        uint8_t type, load;
        bool shot;
        std::vector<int> states;
    } carriers[] = {{0x59, 0x63, true, {1, 4}}, {0x5A, 0x36, false, {1, 2}}};
    for (const auto& c : carriers) {
        SCOPED_TRACE(int(c.type));
        int f = 1;
        while (f <= record->frames && slot_of_type(f, c.type) < 0)
            ++f;
        ASSERT_LE(f, record->frames);
        const int k = slot_of_type(f, c.type);
        int freed = 0;
        EXPECT_EQ(states_until_freed(f, k, &freed), c.states);
        int struck = 0;
        for (int g = f; g < freed && !struck; ++g)
            if (slot(g, k).struck_by != 0)
                struck = g;
        EXPECT_EQ(struck != 0, c.shot);
        // The drop: a new object of the load's type in the front slots.
        int dropped = 0;
        for (int g = f + 1; g < freed && !dropped; ++g)
            for (int j = 0; j < 4; ++j)
                if (slot(g, j).status != 0 && slot(g, j).type == c.load &&
                    (slot(g - 1, j).status == 0 || slot(g - 1, j).type != c.load))
                    dropped = g;
        if (c.shot) {
            EXPECT_GE(slot(struck, k).struck_by, 0x40);
            ASSERT_NE(dropped, 0);
            EXPECT_LE(dropped - struck, 3);
        } else {
            EXPECT_EQ(dropped, 0);
        }
    }
}

// ---- The real program's kept run of the scene ----

// The digests of the arcade edition's hash files. A change to the run's
// behaviour changes them: record them again, on purpose, from the failure's
// message.
constexpr uint64_t kept_board = 0xF0DF50E97621FB6E, kept_video = 0xC84DB00EFB39FE15, kept_sound = 0x4E90FF009610657A;

struct scene_rs2_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("scene_rs2_program_runs", "scene_rs2.assets", write_scene_rs2_pack,
                        {{"scene_rs2.script", scene_rs2_script()}});
    }
};

// That the run repeats is shown by the builds' runs of it
// (tools/compare_builds.sh), which must write the same files.
TEST_F(scene_rs2_program_runs, the_arcade_edition_keeps_the_digests_of_the_scene)
{
    const program_hashes hashes = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "scene_rs2.script", scene_rs2_frames);
    expect_kept_digests(hashes, kept_board, kept_video, kept_sound);
}

} // namespace
