// A stage whose waves create objects, end to end: first the program in this
// process under a frame probe, the objects set up by their own type routine;
// then the real programs, headless, whose board, picture and sound hash
// files must repeat exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/board.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/object_stage_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = 6000;
constexpr uint32_t first_slot = 8, slots = 32; // the slot group's records
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

// What a frame leaves in a slot's head record.
struct slot_state {
    uint8_t status;
    uint8_t shown; // bit 7 of +0x00
    uint8_t frame_number;
    uint8_t type;
    int16_t x;
    int16_t y;
};
struct frame_state {
    uint8_t step;
    uint8_t phase;
    uint16_t odometer;
    uint8_t group_0;
    uint32_t list;
    slot_state slot[slots];
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    frame_state& s = record->states[frame];
    s.step = read_work_byte(game_mode_step);
    s.phase = read_work_byte(game_phase);
    s.odometer = read_work_word(map_scroll_x);
    s.group_0 = read_work_byte(spawn_group_counters);
    s.list = read_work_long(wave_list_a);
    for (uint32_t k = 0; k < slots; ++k) {
        uint32_t r = record_of(first_slot + k);
        s.slot[k] = {read_sprite_byte(r + 0x02), uint8_t(read_sprite_byte(r + 0x00) & 0x80),
                     read_sprite_byte(r + 0x1A), read_sprite_byte(r + 0x20),
                     int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54))};
    }
    record->frames = frame;
}

child_result run_stage(int frames)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] {
        record->halted = run_watched_boot(object_stage_program(), frames, on_frame);
    });
}

struct object_stage_run : shared_record_suite<run_record, &record> {};

// One object's life in a slot, from the frame its head was taken to the
// frame it was free again.
struct object_life {
    uint32_t slot;
    int created; // the first frame that shows it
    int freed;   // the first frame that shows the slot free again, 0 if never
};

std::vector<object_life> lives()
{
    std::vector<object_life> found;
    for (uint32_t k = 0; k < slots; ++k)
        for (int f = 1; f <= record->frames; ++f) {
            bool live = record->states[f].slot[k].status != 0;
            bool was = record->states[f - 1].slot[k].status != 0;
            if (live && !was)
                found.push_back({k, f, 0});
            if (!live && was)
                for (object_life& l : found)
                    if (l.slot == k && l.freed == 0)
                        l.freed = f;
        }
    std::sort(found.begin(), found.end(), [](const object_life& a, const object_life& b) { return a.created < b.created; });
    return found;
}

TEST_F(object_stage_run, the_waves_bring_objects_that_animate_cross_the_picture_leftward_and_are_culled)
{
    child_result result = run_stage(max_frames);
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));

    // Each wave list entry opens as the stage reaches it (the list moves on
    // by an entry) and its object comes after the script's delay.
    std::vector<int> opened;
    uint32_t list = 0;
    for (int f = 1; f <= record->frames; ++f) {
        if (list != 0 && record->states[f].list == list + 4)
            opened.push_back(f);
        list = record->states[f].list;
    }
    ASSERT_EQ(opened.size(), object_stage_wave_count);
    std::vector<object_life> objects = lives();
    ASSERT_EQ(objects.size(), object_stage_wave_count);
    for (size_t k = 0; k < objects.size(); ++k) {
        SCOPED_TRACE("wave " + std::to_string(k));
        const object_life& life = objects[k];
        EXPECT_EQ(life.created - opened[k], object_stage_wave_delay) << "the wave script's first delay";
        // The lists are compared with the map position 16 pixels ahead.
        EXPECT_GE(record->states[opened[k]].odometer + 16, object_stage_wave_positions[k]);
        EXPECT_LT(record->states[opened[k] - 1].odometer + 16, object_stage_wave_positions[k]);
        ASSERT_NE(life.freed, 0) << "still live at the end";

        // The type's set-up made it shown; it moves 3 pixels a frame to the
        // left at one height, stepping its frames as its stream says.
        const slot_state& first = record->states[life.created].slot[life.slot];
        EXPECT_EQ(first.type, object_stage_type);
        EXPECT_GT(first.x, 352) << "created right of the picture";
        std::vector<std::pair<uint8_t, int>> runs; // frame number, frames shown
        for (int f = life.created; f < life.freed; ++f) {
            const slot_state& s = record->states[f].slot[life.slot];
            ASSERT_EQ(s.shown, 0x80) << "frame " << f;
            ASSERT_EQ(s.y, first.y) << "frame " << f;
            if (f > life.created) {
                ASSERT_EQ(s.x, record->states[f - 1].slot[life.slot].x - object_stage_speed / 256) << "frame " << f;
            }
            if (runs.empty() || runs.back().first != s.frame_number)
                runs.push_back({s.frame_number, 0});
            ++runs.back().second;
        }
        ASSERT_GT(runs.size(), 4u);
        for (size_t r = 1; r + 1 < runs.size(); ++r) {
            bool first_entry = runs[r].first == object_stage_stream_frames[0][1];
            EXPECT_EQ(runs[r].first, object_stage_stream_frames[first_entry ? 0 : 1][1]) << "run " << r;
            EXPECT_EQ(runs[r].second, object_stage_stream_frames[first_entry ? 0 : 1][0]) << "run " << r;
        }
        // The cull takes it in the frame it passes the rectangle's left edge.
        const slot_state& last = record->states[life.freed - 1].slot[life.slot];
        EXPECT_GE(last.x, -64);
        EXPECT_LT(last.x - object_stage_speed / 256, -64);
    }

    // The spawn group counts the live objects and is back at 0.
    for (int f = 1; f <= record->frames; ++f) {
        int live = 0;
        for (const object_life& l : objects)
            live += (l.created <= f && f < l.freed) ? 1 : 0;
        ASSERT_EQ(record->states[f].group_0, live) << "frame " << f;
    }
    EXPECT_EQ(record->states[record->frames].group_0, 0);
}

// ---- The real programs ----

const std::string extended_program = DUSTMOOR_PROGRAM;
const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

// The digests of the hash files of the arcade edition's run: the board
// hashes carry the objects and the demo's riders, the picture hashes the
// scrolling stage, the wave objects and the riders' bodies, the sound hashes
// the riders' sounds. A change to the run's behaviour changes them: record
// them again, on purpose, from the failure's message.
constexpr uint64_t board_digest = 0x7845AB2362DA1573;
constexpr uint64_t video_digest = 0xEA86FB38A8C21DBC;
constexpr uint64_t sound_digest = 0xDDA05FD6C14F3CF5;
// The extended edition's digests of the same run: its front end opens on
// its splash, puts its settings into the attract and holds the ports, so
// the run is its own.
constexpr uint64_t extended_board_digest = 0xEEF51920DCA38336;
constexpr uint64_t extended_video_digest = 0x46B34330E2B48B7C;
constexpr uint64_t extended_sound_digest = 0x7C809A8722C055C9;

struct object_stage_program_runs : kept_run_suite {
    static std::string pack_without_waves;

    static void SetUpTestSuite()
    {
        write_run_files("object_stage_runs", "dustmoor.assets",
                        [](const char* path) { return write_object_stage_pack(path); },
                        {{"plain.script", object_stage_script}});
        pack_without_waves = folder + "/no_waves.assets";
        const char* message = write_object_stage_pack(pack_without_waves.c_str(), false);
        ASSERT_EQ(message, nullptr) << message;
    }
    static program_hashes hashed_run(const std::string& program, const std::string& assets = pack)
    {
        return hashed_program_run(program, assets, folder + "/plain.script", folder, object_stage_script_frames);
    }
};

std::string object_stage_program_runs::pack_without_waves;

TEST_F(object_stage_program_runs, each_edition_repeats_the_hash_files_of_the_stage_exactly_and_keeps_its_digests)
{
    program_hashes first = hashed_run(arcade_program);
    expect_same_hashes(first, hashed_run(arcade_program), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
    program_hashes extended = hashed_run(extended_program);
    expect_same_hashes(extended, hashed_run(extended_program), "two runs of the extended edition");
    expect_kept_digests(extended, extended_board_digest, extended_video_digest, extended_sound_digest);

    // The objects' type routine gives them their stream table and the shown
    // bit, so the real program draws them: the picture differs from that of
    // the stage without waves, and so does the board.
    program_hashes without_waves = hashed_run(arcade_program, pack_without_waves);
    EXPECT_FALSE(first.video == without_waves.video) << "the objects left the picture as it was";
    std::vector<std::string> board = lines_of(first.board), board_without = lines_of(without_waves.board);
    size_t same = 0;
    while (same < board.size() && same < board_without.size() && board[same] == board_without[same])
        ++same;
    EXPECT_GT(same, 3000u) << "the board is the same until the demo's stage set-up loads its wave lists";
    EXPECT_LT(same, board.size()) << "the objects left the board as it was";

    // The scrolling stage keeps changing the picture.
    std::set<std::string> pictures;
    for (const std::string& line : lines_of(first.video))
        pictures.insert(line.substr(line.find(' ')));
    EXPECT_GT(pictures.size(), 200u);
}

} // namespace
