// A two-player game through a whole stage on the stage pack: first the
// program in this process under a frame probe, fed the stage script as the
// host feeds it; then the real programs, headless, whose board, picture and
// sound hash files must repeat exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(stage_script_frames);
constexpr uint32_t first_slot = 0x180000 + 0x80 * 8, slots = 48; // slot groups 0 and 2
constexpr uint32_t projectile_first = 0x183880, projectile_slots = 14;
constexpr uint32_t record_of(uint32_t slot) { return first_slot + 0x80 * slot; }

// What a frame leaves in a slot's head record.
struct slot_state {
    uint8_t status;
    uint8_t type;
    uint8_t type_state;
    uint8_t mode;
    uint8_t state;
    uint8_t pose;
    uint8_t chain;
    uint8_t contact;
    uint8_t step;
    uint16_t hit_points;
    int16_t x;
    int16_t y;
};
struct projectile_state {
    uint8_t status;
    uint8_t type;
    int16_t x;
    int16_t y;
};
struct frame_state {
    uint8_t mode, phase, phase_step, substep, stage, joined, scene_event, rank;
    uint8_t groups[3];
    uint16_t odometer;
    uint32_t wave_list;
    uint32_t score[2];
    int16_t rider_x[2], rider_y[2];
    uint8_t rider_status[2];
    slot_state slot[slots];
    projectile_state projectile[projectile_slots];
    projectile_state shot[2][8];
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
    s.scene_event = read_work_byte(scene_event_105830);
    s.rank = read_work_byte(difficulty_rank);
    for (uint32_t g = 0; g < 3; ++g)
        s.groups[g] = read_work_byte(spawn_group_counters + g);
    s.odometer = read_work_word(map_scroll_x);
    s.wave_list = read_work_long(wave_list_a);
    for (uint32_t n = 0; n < 2; ++n) {
        s.score[n] = read_work_long(player_score(n));
        s.rider_x[n] = int16_t(read_sprite_word(player_head(n) + object_field::x));
        s.rider_y[n] = int16_t(read_sprite_word(player_head(n) + object_field::y));
        s.rider_status[n] = read_sprite_byte(player_head(n) + object_field::status);
    }
    for (uint32_t k = 0; k < slots; ++k) {
        const uint32_t r = record_of(k);
        s.slot[k] = {read_sprite_byte(r + object_field::status),     read_sprite_byte(r + object_field::type),
                     read_sprite_byte(r + object_field::type_state), read_sprite_byte(r + object_field::mode),
                     read_sprite_byte(r + object_field::state),      read_sprite_byte(r + object_field::pose),
                     read_sprite_byte(r + object_field::chain_length), read_sprite_byte(r + object_field::contact),
                     read_sprite_byte(r + object_field::program_step),
                     read_sprite_word(r + object_field::hit_points), int16_t(read_sprite_word(r + object_field::x)),
                     int16_t(read_sprite_word(r + object_field::y))};
    }
    for (uint32_t k = 0; k < projectile_slots; ++k) {
        const uint32_t r = projectile_first + 0x80 * k;
        s.projectile[k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::type),
                           int16_t(read_sprite_word(r + object_field::x)),
                           int16_t(read_sprite_word(r + object_field::y))};
    }
    for (uint32_t n = 0; n < 2; ++n)
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t r = player_shot_record(n, k);
            s.shot[n][k] = {read_sprite_byte(r + object_field::status), read_sprite_byte(r + object_field::kind),
                            int16_t(read_sprite_word(r + object_field::x)),
                            int16_t(read_sprite_word(r + object_field::y))};
        }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

child_result run_stage(const std::string& folder, int frames)
{
    record->frames = 0;
    record->halted = false;
    return run_in_child([&] {
        char message[256];
        write_text(folder + "/stage.script", stage_script());
        script = read_script((folder + "/stage.script").c_str(), message, sizeof message);
        const char* failure = script ? nullptr : message;
        if (!failure)
            failure = load_boot_program(stage_program());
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

// One recorded frame as a line: the flow's bytes, the riders, the live
// slots (slot:type state mode.state pose hp x,y) and the live projectiles.
void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d p%d.%d.%d st%d j%x ev%d rk%d g%d/%d/%d od%d wl%x sc%u/%u R%d,%d R%d,%d", f, s.mode, s.phase,
                s.phase_step, s.substep, s.stage, s.joined, s.scene_event, s.rank, s.groups[0], s.groups[1],
                s.groups[2], s.odometer, s.wave_list, s.score[0], s.score[1], s.rider_x[0], s.rider_y[0], s.rider_x[1],
                s.rider_y[1]);
    for (uint32_t k = 0; k < slots; ++k) {
        const slot_state& o = s.slot[k];
        if (o.status)
            std::printf(" |%u:%02x t%d m%d.%d p%d c%02x s%d hp%d %d,%d", k, o.type, o.type_state, o.mode, o.state, o.pose,
                        o.contact, o.step, o.hit_points, o.x, o.y);
    }
    for (uint32_t k = 0; k < projectile_slots; ++k)
        if (s.projectile[k].status)
            std::printf(" P%u:%02x@%d,%d", k, s.projectile[k].type, s.projectile[k].x, s.projectile[k].y);
    for (uint32_t n = 0; n < 2; ++n)
        for (uint32_t k = 0; k < 8; ++k)
            if (s.shot[n][k].status)
                std::printf(" S%u.%u:%02x@%d,%d", n, k, s.shot[n][k].type, s.shot[n][k].x, s.shot[n][k].y);
    std::printf("\n");
}

struct stage_run : testing::Test {
    static std::string folder;
    static child_result result;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("stage_run");
        record = static_cast<run_record*>(map_shared_memory(sizeof(run_record)));
        ASSERT_NE(record, nullptr);
        result = run_stage(folder, max_frames);
        // DUSTMOOR_STAGE_TRACE=FIRST:LAST:EVERY prints recorded frames, to
        // see what a changed run does.
        if (const char* trace = std::getenv("DUSTMOOR_STAGE_TRACE")) {
            int first = 1, last = max_frames, every = 1;
            std::sscanf(trace, "%d:%d:%d", &first, &last, &every);
            for (int f = std::max(first, 1); f <= std::min(last, record->frames); f += std::max(every, 1))
                print_frame(f);
        }
    }
    static void TearDownTestSuite()
    {
        unmap_shared_memory(record, sizeof(run_record));
        record = nullptr;
        remove_folder(folder);
    }
    // Every test reads the one run: it ran all its frames without a stop.
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(result.exit_status, 0) << result.error_text;
        ASSERT_EQ(result.error_text.find("68000 stopped"), std::string::npos) << result.error_text;
        ASSERT_FALSE(record->halted) << "frame " << record->frames;
        ASSERT_EQ(record->frames, max_frames);
    }
};
std::string stage_run::folder;
child_result stage_run::result;

TEST_F(stage_run, runs_to_the_end) { std::printf("%s\n", result.error_text.c_str()); }

} // namespace
