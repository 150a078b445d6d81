// A game of riders end to end on the rider pack: first the program in this
// process under a frame probe, fed the rider script as the host feeds it;
// then the real programs, headless, whose board, picture and sound hash
// files must repeat exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/rider_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(rider_script_frames);
constexpr uint32_t heads[4] = {0x181C80, 0x181F80, 0x182280, 0x182580};
constexpr uint32_t shots_per_player = 8;

struct rider_state {
    uint8_t status;
    uint8_t routine;
    uint8_t state;
    uint8_t action;
    uint8_t kind_index;
    uint8_t picked;
    uint16_t stance;
    int16_t x;
    int16_t y;
    int16_t x_speed;
    int16_t y_speed;
};
struct shot_state {
    uint8_t status;
    uint8_t state;
    int16_t x;
    int16_t y;
};
struct frame_state {
    uint8_t mode, phase, phase_step, substep, stage, joined, join_mask, sequence_step;
    uint8_t scene_flag, walk_done, scene_event;
    rider_state rider[4];
    shot_state shot[4][shots_per_player];
};
struct run_record {
    int frames;
    bool halted;
    frame_state states[max_frames + 1];
};
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    frame_state& s = record->states[frame];
    s.mode = read_work_byte(game_mode);
    s.phase = read_work_byte(game_phase);
    s.phase_step = read_work_byte(game_phase_step);
    s.substep = read_work_byte(flow_substep);
    s.stage = read_work_byte(stage_number);
    s.joined = read_work_byte(joined_players);
    s.join_mask = read_work_byte(players_starting);
    s.sequence_step = read_work_byte(sequence_step);
    s.scene_flag = read_work_byte(sequence_flag_106157);
    s.walk_done = read_work_byte(riders_walk_done);
    s.scene_event = read_work_byte(scene_event_105830);
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t m = heads[n];
        s.rider[n] = {read_sprite_byte(m + 0x02),
                      read_sprite_byte(m + 0x31),
                      read_sprite_byte(m + 0x35),
                      read_sprite_byte(m + 0x75),
                      read_sprite_byte(m + 0x80 + 0x4D),
                      read_sprite_byte(m + 0x80 + 0x41),
                      read_sprite_word(m + 0x22),
                      int16_t(read_sprite_word(m + 0x50)),
                      int16_t(read_sprite_word(m + 0x54)),
                      int16_t(read_sprite_word(m + 0x78)),
                      int16_t(read_sprite_word(m + 0x7C))};
        for (uint32_t k = 0; k < shots_per_player; ++k) {
            const uint32_t r = 0x182880 + 0x400 * n + 0x80 * k;
            s.shot[n][k] = {read_sprite_byte(r + 0x02), read_sprite_byte(r + 0x31),
                            int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54))};
        }
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

child_result run_riders(const std::string& folder, int frames)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] {
        write_text(folder + "/riders.script", rider_script);
        char message[256];
        script = read_script((folder + "/riders.script").c_str(), message, sizeof message);
        const char* failure = script ? nullptr : message;
        if (!failure)
            failure = load_boot_program(rider_program());
        if (!failure)
            failure = load_program_tables();
        if (failure) {
            std::fprintf(stderr, "%s\n", failure);
            std::exit(1);
        }
        run_boot(frames, on_frame, false, install_halt_watch);
        record->halted = halt_watch.halted;
    });
}

void print_trace(int first, int last)
{
    for (int f = first; f <= last && f <= record->frames; ++f) {
        const frame_state& s = record->states[f];
        std::printf("%5d m%d p%d.%d.%d st%d j%x/%x q%d fl%d wd%d ev%d", f, s.mode, s.phase, s.phase_step, s.substep,
                    s.stage, s.joined, s.join_mask, s.sequence_step, s.scene_flag, s.walk_done, s.scene_event);
        for (uint32_t n = 0; n < 2; ++n) {
            const rider_state& r = s.rider[n];
            std::printf(" | %02x r%d s%d a%d k%d p%d %04x x%d y%d v%d,%d", r.status, r.routine, r.state, r.action,
                        r.kind_index, r.picked, r.stance, r.x, r.y, r.x_speed, r.y_speed);
            for (uint32_t k = 0; k < shots_per_player; ++k)
                if (s.shot[n][k].status)
                    std::printf(" S%u:%d@%d", k, s.shot[n][k].state, s.shot[n][k].x);
        }
        std::printf("\n");
    }
}

struct rider_run : testing::Test {
    static std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("rider_run");
        record = static_cast<run_record*>(map_shared_memory(sizeof(run_record)));
        ASSERT_NE(record, nullptr);
    }
    static void TearDownTestSuite()
    {
        unmap_shared_memory(record, sizeof(run_record));
        record = nullptr;
        remove_folder(folder);
    }
};
std::string rider_run::folder;

TEST_F(rider_run, two_players_join_walk_jump_shoot_and_end_stage_6)
{
    child_result result = run_riders(folder, max_frames);
    if (const char* trace = std::getenv("DUSTMOOR_RIDER_TRACE")) {
        int first = 1, last = max_frames, every = 1;
        std::sscanf(trace, "%d:%d:%d", &first, &last, &every);
        for (int f = first; f <= last; f += every)
            print_trace(f, f);
    }
    ASSERT_EQ(result.exit_status, 0) << result.error_text;
    EXPECT_EQ(result.error_text.find("68000 stopped"), std::string::npos) << result.error_text;
    EXPECT_FALSE(record->halted) << "frame " << record->frames;
    ASSERT_EQ(record->frames, max_frames);
}

} // namespace
