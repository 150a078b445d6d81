// The riders' scenes in play: the campaign's first stage played in this
// process under a frame probe with the riders' moves script, on the
// campaign's program and on its variants (on horseback; handed to the
// automatic sequences), with both riders read every frame; and the real
// program's kept runs of those scenes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_rs.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_rs_moves_frames);
constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};

struct rider_state {
    uint8_t live, routine, state, kind_state, action, upper_hold, body_hold;
    uint16_t status;
    int16_t x, y;
};
struct frame_state : flow_bytes {
    rider_state riders[2];
    uint8_t scroll_direction;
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
    s.scroll_direction = read_work_byte(scroll_direction_104302);
    for (int n = 0; n < 2; ++n) {
        const uint32_t m = player_heads[n];
        s.riders[n] = {read_sprite_byte(m + object_field::status), read_sprite_byte(m + 0x31),
                       read_sprite_byte(m + 0x35),                 read_sprite_byte(m + 0x80 + 0x4D),
                       read_sprite_byte(m + 0x75), read_sprite_byte(m + 0x17), read_sprite_byte(m + 0x0A),
                       read_sprite_word(m + 0x22),                 int16_t(read_sprite_word(m + object_field::x)),
                       int16_t(read_sprite_word(m + object_field::y))};
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d.%d p%d.%d st%d d%02X", f, s.mode, s.mode_step, s.phase, s.phase_step, s.stage,
                s.scroll_direction);
    for (const rider_state& r : s.riders)
        std::printf(" | %d r%d s%d k%d a%d h%d/%d S%04X x%d y%d", r.live, r.routine, r.state, r.kind_state, r.action, r.upper_hold, r.body_hold, r.status, r.x, r.y);
    std::printf("\n");
}

struct scene_rs_run : shared_record_suite<run_record, &record> {
    static inline std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("scene_rs_run");
        shared_record_suite<run_record, &record>::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<run_record, &record>::TearDownTestSuite();
        remove_folder(folder);
    }
    // Plays the moves script on `program`; whether every frame ran.
    static testing::AssertionResult play(const synthetic_program& program)
    {
        record->frames = 0;
        record->halted = false;
        child_result result = run_in_child([&] {
            char message[256];
            write_text(folder + "/moves.script", scene_rs_moves_script());
            script = read_script((folder + "/moves.script").c_str(), message, sizeof message);
            record->halted = run_watched_boot(program, max_frames, on_frame, script ? nullptr : message);
        });
        print_traced_frames("DUSTMOOR_SCENE_RS_TRACE", record->frames, print_frame);
        return ran_every_frame(result, record->halted, record->frames, max_frames);
    }
};

TEST_F(scene_rs_run, the_riders_move)
{
    ASSERT_TRUE(play(scene_rs_program()));
}

TEST_F(scene_rs_run, the_riders_are_handed_to_their_sequences)
{
    ASSERT_TRUE(play(scene_rs_sequence_program()));
}

} // namespace
