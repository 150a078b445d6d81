// The rider tests' fixture: the rider data generator's program on a started
// board, the stand-ins' log cleared, and the readers of player fields by
// 68000 offset through runtime/src/ram_access.h.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/riders/rider_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/rider_data.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

constexpr uint32_t block_0 = 0x181C80, block_1 = 0x181F80, block_2 = 0x182280, block_3 = 0x182580;

struct rider_test : ::testing::Test {
    synthetic_program program = rider_program_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        for (uint32_t n = 0; n < 4; ++n)
            clear_player_block(n);
        forget_rider_stand_ins();
#if !DUSTMOOR_ARCADE
        wide_left_margin = 0;
        wide_right_margin = 0;
#endif
    }
    void TearDown() override
    {
        forget_rider_stand_ins();
#if !DUSTMOOR_ARCADE
        wide_left_margin = 0;
        wide_right_margin = 0;
#endif
    }
};

// A probe answer of the terrain double.
inline terrain_probe_result map_answer(bool contact, uint16_t result, int16_t height = 0)
{
    terrain_probe_result answer{};
    answer.contact = contact;
    answer.surface = result;
    answer.height = height;
    return answer;
}
