// A tiny native sound program for the tests of the Z80 runtime and the
// board's frame: it reports its start, paces its main loop on the YM2151's
// timer B like the board's program and records the codes the 68000 sends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/src/board.h"
#include "sound/sound_board.h"
#include "sound/z80_runtime.h"

struct test_program_record {
    int resets;
    int initialisations;
    int passes;
    std::vector<uint8_t> codes;
    std::vector<uint64_t> interrupt_times; // z80_time when the handler starts
    bool restart_on_code_fc;
    bool ran_past_restart;
    // Called at the end of every pass when set.
    void (*pass_hook)();
};
extern test_program_record test_program;
extern const sound_program_entry_table test_program_entries;

// Writes a YM2151 register from Z80 code, waiting while the chip is busy.
void test_fm_write(uint8_t reg, uint8_t value);

// Resets the board and the sound board at cpu_time with the test program.
class sound_board_fixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void reset_at(uint64_t cpu_time);
};
