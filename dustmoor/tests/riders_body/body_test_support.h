// The rider body tests' fixture: the body data generator's program on a
// started board, the four blocks cleared and the stand-ins' log emptied;
// fields are put and read by 68000 offset through runtime/src/ram_access.h.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/riders_body/body_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/rider_data_bodies.h"


constexpr uint32_t block_0 = 0x181C80, block_1 = 0x181F80, block_2 = 0x182280, block_3 = 0x182580;
constexpr uint32_t record_of(uint32_t block, uint32_t k) { return block + 0x80 * k; }

struct body_test : ::testing::Test {
    synthetic_program program = rider_body_program();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        for (uint32_t n = 0; n < 4; ++n)
            clear_player_block(n);
        forget_body_stand_ins();
    }
    void TearDown() override { forget_body_stand_ins(); }
};

// Reads of a block's fields by 68000 offset from the main record (0x80 and
// above lie in the records after it).
inline uint8_t field_byte(uint32_t main, uint32_t offset) { return read_sprite_byte(main + offset); }
inline uint16_t field_word(uint32_t main, uint32_t offset) { return read_sprite_word(main + offset); }
inline uint32_t field_long(uint32_t main, uint32_t offset) { return read_sprite_long(main + offset); }

// A rider in play in block n (put_player_in_play) that has the body tables:
// pose records +0x4C, pose scripts auxiliary +0x24, kind, priority 1, zoom 64.
inline uint32_t put_rider_with_body(uint32_t n, uint8_t routine = 3, uint8_t state = 0, uint8_t kind = 0,
                                    int16_t x = 200, int16_t y = 100)
{
    put_player_in_play(n, routine, state, x, y);
    const uint32_t main = player_heads[n];
    put_record_long(main, 0x4C, body_pose_table);
    put_record_long(main + 0x80, 0x24, body_script_table);
    put_record_byte(main, 0x20, kind);
    put_record_byte(main, 0x38, 1);
    put_record_word(main, 0x10, 64);
    put_record_word(main, 0x14, 64);
    return main;
}
