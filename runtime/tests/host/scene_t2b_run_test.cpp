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
#include "runtime/tests/host/scene_t2b.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_t2b_run_frames);
constexpr uint32_t first_slot = 8, slot_count = 48;
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status, type, state, chain;
    bool head;
};
struct run_record {
    int frames;
    bool halted;
    uint8_t hold[max_frames + 1];
    uint8_t kill_flag[max_frames + 1];
    uint8_t scroll_mode[max_frames + 1];
    uint16_t cells_changed[max_frames + 1];
    uint32_t special[max_frames + 1];
    slot_state slots[max_frames + 1][slot_count];
};
run_record* record = nullptr;
input_script* script = nullptr;
uint8_t terrain_before[terrain_attributes_end - terrain_attributes];

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    record->hold[frame] = read_work_byte(scroll_flag_1060ad);
    record->kill_flag[frame] = read_work_byte(object_flag_104317);
    record->scroll_mode[frame] = read_work_byte(scroll_mode_106118);
    record->special[frame] = read_work_long(script_pointer_106158);
    uint16_t changed = 0;
    for (uint32_t k = 0; k < sizeof terrain_before; ++k) {
        const uint8_t now = read_work_byte(terrain_attributes + k);
        changed = uint16_t(changed + (frame > 1 && terrain_before[k] != now));
        terrain_before[k] = now;
    }
    record->cells_changed[frame] = changed;
    uint32_t next_head = 0;
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(first_slot + k);
        slot_state& s = record->slots[frame][k];
        s = {read_sprite_byte(r + 0x02), read_sprite_byte(r + 0x20), read_sprite_byte(r + 0x31),
             read_sprite_byte(r + 0x21), false};
        if (k < next_head)
            continue;
        s.head = s.status != 0;
        next_head = k + (s.head && s.chain != 0 ? s.chain : 1);
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

struct scene_t2b_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        play_program("scene_t2b_run", scene_t2b_program, scene_t2b_script(), max_frames, on_frame, &script);
    }
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
};

// One object's life in a slot: the frames it came and went and its type
// states in the order it took them.
struct object_life {
    uint32_t slot = 0;
    int created = 0, freed = 0; // freed 0: still there at the run's end
    std::vector<uint8_t> states;
    std::vector<int> state_frames;
};

object_life life_of(uint32_t routine)
{
    const uint8_t type = scene_t2b_type(routine);
    std::vector<object_life> lives;
    for (uint32_t k = 0; k < slot_count; ++k) {
        object_life* life = nullptr;
        for (int f = 1; f <= record->frames; ++f) {
            const slot_state& s = record->slots[f][k];
            const bool live = s.head && s.type == type;
            if (live && life == nullptr) {
                lives.push_back({first_slot + k, f, 0, {}, {}});
                life = &lives.back();
            }
            if (!live && life != nullptr) {
                life->freed = f;
                life = nullptr;
            }
            if (live && (life->states.empty() || life->states.back() != s.state)) {
                life->states.push_back(s.state);
                life->state_frames.push_back(f);
            }
        }
    }
    EXPECT_EQ(lives.size(), 1u) << "the object of routine " << routine << " comes once";
    return lives.empty() ? object_life{} : lives[0];
}

std::string text_of(const object_life& life)
{
    std::string s = "slot " + std::to_string(life.slot) + ", frames " + std::to_string(life.created) + "-" +
                    std::to_string(life.freed) + ", states";
    for (size_t k = 0; k < life.states.size(); ++k)
        s += " " + std::to_string(life.states[k]) + "@" + std::to_string(life.state_frames[k]);
    return s;
}

std::vector<uint8_t> states(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int state : list)
        v.push_back(uint8_t(state));
    return v;
}

// The barrier pieces, struck by the riders' shots once the camera holds:
// the first to die (pose step 254) opens the terrain (250: the cells under
// its screen points change that frame) and falls (249) and lands (248); the
// other, still in its damage watch, is sent by the controlling object's
// signal to 253 in the next frame and takes its own death's pose step and
// fall, where the riders' shots strike it again (its contact stays
// strikable) and it opens the terrain once more, to no change, before it
// lands. Both are freed once
// their animations end.
TEST_F(scene_t2b_run, the_barrier_pieces_die_open_the_terrain_and_fall_while_the_camera_holds)
{
    const object_life first = life_of(0x024CEA);
    ASSERT_EQ(first.states, states({1, 254, 250, 249, 248})) << text_of(first);
    const int died = first.state_frames[1], opened = first.state_frames[2];
    EXPECT_EQ(record->hold[died - 1], 1) << "the piece is struck only while the camera holds";
    EXPECT_EQ(record->hold[first.created], 0) << "it stood before the camera held";
    EXPECT_NE(record->cells_changed[opened], 0) << "the terrain is opened";
    EXPECT_EQ(record->special[opened], 0x180000 + 0x80 * life_of(0x026430).slot)
        << "the controlling object is the hopping one";
    EXPECT_NE(first.freed, 0);

    const object_life second = life_of(0x024D16);
    ASSERT_EQ(second.states, states({1, 253, 252, 251, 254, 250, 249, 248})) << text_of(second);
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
    ASSERT_EQ(wreck.states, states({1, 254})) << text_of(wreck);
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

// The falling platform, set up, waits in state 4 (no rider lifts it here).
TEST_F(scene_t2b_run, the_falling_platform_is_set_up_and_waits)
{
    const object_life platform = life_of(0x020ABE);
    EXPECT_EQ(platform.states, states({4})) << text_of(platform);
    EXPECT_EQ(platform.freed, 0);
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
    expect_kept_digests(hashes, 0xA8DF6DD7C4B765ED, 0xE7AA975B4D075497, 0xEA5B71C6A801D942);
}

} // namespace
