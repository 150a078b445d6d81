// Runs the real program from its reset on the board runtime under a frame
// probe, and reads the board's state back by 68000 address.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/child_process.h"

struct boot_probe_record {
    int frames;                 // frame callbacks so far
    int max_frames;             // the run ends after this many
    bool done;                  // set by on_frame to end the run at this frame
    void (*on_frame)(int frame); // called at every frame end, on the program's task
    void (*before_reset)();     // called on the program's task before reset_entry
};
extern boot_probe_record boot_probe;

// Runs reset_entry until max_frames frames have ended, on_frame set done, or
// the halt watch (when before_reset installs it) notices a halt.
void run_boot(int max_frames, void (*on_frame)(int) = nullptr, bool service = false,
              void (*before_reset)() = nullptr);

// The frame probe's first test: past `max_frames` it ends the run (false);
// otherwise the frame is one to record (true).
bool frame_to_record(int frame, int max_frames);

// The record of a probed run: the frames the probe saw, whether the board
// halted, and what each frame left (frames 1 to `max_frames`).
template <typename frame_state, int max_frames> struct probed_run_record {
    int frames;
    bool halted;
    frame_state states[max_frames + 1];
};

// A probed run's body in its child process: loads the program (or ends the
// child with the failure, `failure` first when given), then runs run_boot
// with `watches` installed before reset (the halt watch at least); whether
// the halt watch saw a halt.
bool run_watched_boot(const synthetic_program& program, int max_frames, void (*on_frame)(int),
                      const char* failure = nullptr, void (*watches)() = install_halt_watch);

// Whether a probed run went through: its child exited with 0 and without the
// 68000 runtime's stop, the board did not halt, and `frames` of the
// `expected` frames were probed.
testing::AssertionResult ran_every_frame(const child_result& result, bool halted, int frames, int expected);

// A suite whose probed runs write their frames, from their child process,
// into `*record`: memory shared with the children, mapped for the suite.
template <typename record_type, record_type** record>
struct shared_record_suite : testing::Test {
    static void SetUpTestSuite()
    {
        *record = static_cast<record_type*>(map_shared_memory(sizeof(record_type)));
        ASSERT_NE(*record, nullptr);
    }
    static void TearDownTestSuite()
    {
        if (*record)
            unmap_shared_memory(*record, sizeof(record_type));
        *record = nullptr;
    }
};


// For an on_frame: whether `frame` lies past the run's frames, which ends
// the run.
inline bool past_probed_frames(int frame)
{
    if (frame > boot_probe.max_frames)
        boot_probe.done = true;
    return boot_probe.done;
}

// With the environment's `variable` set to FIRST:LAST:EVERY, prints the
// recorded frames FIRST to LAST (at most `frames`), every EVERY-th, through
// `print`: to see what a changed run does.
void print_traced_frames(const char* variable, int frames, void (*print)(int frame));

inline uint8_t tile_byte(uint32_t address) { return bus_read_byte(address); }
inline uint8_t current_game_mode() { return read_work_byte(game_mode); }

// The flow's bytes of one frame: the mode and its step, the phase, its
// step and sub-step, the sequence step, the stage and the joined players.
struct flow_bytes {
    uint8_t mode, mode_step, phase, phase_step, substep, sequence_step, stage, joined;
};
inline flow_bytes read_flow_bytes()
{
    return {read_work_byte(game_mode),      read_work_byte(game_mode_step), read_work_byte(game_phase),
            read_work_byte(game_phase_step), read_work_byte(flow_substep),  read_work_byte(sequence_step),
            read_work_byte(stage_number),   read_work_byte(joined_players)};
}
