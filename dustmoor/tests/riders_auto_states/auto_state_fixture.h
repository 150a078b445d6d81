// The automatic states' fixture: the rider sequence program data (or a test's
// own) on a started board, a rider in play in block 0, the call log emptied,
// and readers and writers of the rider's fields by 68000 offset through
// runtime/src/ram_access.h.
#pragma once

#include <gtest/gtest.h>

#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"
#include "tests/support/rider_data_sequences.h"

struct auto_state_test : ::testing::Test {
    // Player 1's main record and its second body.
    static constexpr uint32_t main = 0x181C80, aux = 0x181C80 + 0x80;
    synthetic_program program = rider_sequence_program_data();
    // Loads the program, starts the board, clears the four player blocks and
    // puts player 1 in play in the given routine and state.
    void start(uint8_t routine = 3, uint8_t state = 0, int16_t x = 200, int16_t y = 100);
    void TearDown() override { forget_calls(); }
    uint8_t byte(uint32_t offset) { return read_sprite_byte(main + offset); }
    uint16_t word(uint32_t offset) { return read_sprite_word(main + offset); }
    uint32_t long_at(uint32_t offset) { return read_sprite_long(main + offset); }
    void set_byte(uint32_t offset, uint8_t v) { write_sprite_byte(main + offset, v); }
    void set_word(uint32_t offset, uint16_t v) { write_sprite_word(main + offset, v); }
    void set_long(uint32_t offset, uint32_t v) { write_sprite_long(main + offset, v); }
};
