// The rider sequences' fixture: the sequence program data on a started board,
// a rider in play in block 0, the stand-ins' log cleared, and readers and
// writers of the rider's fields by 68000 offset through runtime/src/ram_access.h.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/tests/riders_sequences/sequence_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/call_log.h"
#include "tests/support/rider_data_sequences.h"

struct sequence_test : ::testing::Test {
    static constexpr uint32_t main = 0x181C80, aux = 0x181C80 + 0x80;
    synthetic_program program = rider_sequence_program_data();
    void start(uint8_t routine = 3, uint8_t state = 0, int16_t x = 200, int16_t y = 100)
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        for (uint32_t n = 0; n < 4; ++n)
            clear_player_block(n);
        put_player_in_play(0, routine, state, x, y);
        forget_sequence_stand_ins();
    }
    void TearDown() override { forget_sequence_stand_ins(); }
    uint8_t byte(uint32_t offset) { return read_sprite_byte(main + offset); }
    uint16_t word(uint32_t offset) { return read_sprite_word(main + offset); }
    uint32_t long_at(uint32_t offset) { return read_sprite_long(main + offset); }
    void set_byte(uint32_t offset, uint8_t v) { write_sprite_byte(main + offset, v); }
    void set_word(uint32_t offset, uint16_t v) { write_sprite_word(main + offset, v); }
    void set_long(uint32_t offset, uint32_t v) { write_sprite_long(main + offset, v); }
};
