// Runs the real program from its reset on the board runtime under a frame
// probe, and reads the board's state back by 68000 address.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"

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

inline uint8_t tile_byte(uint32_t address) { return bus_read_byte(address); }
inline uint8_t current_game_mode() { return read_work_byte(game_mode); }
