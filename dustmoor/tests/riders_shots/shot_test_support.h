// The shot tests' fixture: the shot data generator's program on a started
// board, player 1 in play as the owner of the shots, the pool empty, the
// stand-ins' log cleared, and the margins 0.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/tests/riders_shots/shot_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/rider_data_shots.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

constexpr uint32_t owner_0 = 0x181C80;
constexpr uint32_t second_shot = first_shot + 0x80;
constexpr int16_t owner_x = 200, owner_y = 100;

inline void set_margins(uint16_t left, uint16_t right)
{
#if !DUSTMOOR_ARCADE
    wide_left_margin = left;
    wide_right_margin = right;
#else
    (void)left;
    (void)right;
#endif
}

struct shot_test : ::testing::Test {
    synthetic_program program = shot_program_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        for (uint32_t a = 0x182880; a < 0x183880; ++a)
            write_sprite_byte(a, 0);
        put_player_in_play(0, 3, 0, owner_x, owner_y);
        put_record_byte(owner_0, 0x16, 3);
        forget_shot_stand_ins();
        set_margins(0, 0);
    }
    void TearDown() override
    {
        forget_shot_stand_ins();
        set_margins(0, 0);
    }
};

// A 16.16 position word with its fraction.
inline void put_position(uint32_t record, uint32_t offset, int16_t pixel, uint16_t fraction)
{
    put_record_long(record, offset, uint32_t(uint16_t(pixel)) << 16 | fraction);
}
