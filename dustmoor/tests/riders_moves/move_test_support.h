// The movement tests' fixture: the movement data generator's program on a
// started board, player 1 in play under control at (200, 100) with its shot
// records free, the stand-ins' log cleared; and readers and writers of the
// player's fields by 68000 offset through runtime/src/ram_access.h.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/riders_moves/move_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/rider_data_moves.h"

constexpr uint32_t rider = 0x181C80, rider_aux = rider + 0x80;
constexpr uint32_t shot_records = 0x182880;

struct move_test : ::testing::Test {
    synthetic_program program = moves_program_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        for (uint32_t a = 0x180000; a < 0x184000; ++a)
            write_sprite_byte(a, 0);
        put_player_in_play(0, 3, 0, 200, 100);
        put_record_byte(rider, 0x1B, 3); // shot limit
        forget_move_calls();
    }
    void TearDown() override { forget_move_calls(); }
};

inline uint16_t status_of() { return record_word(rider, 0x22); }
inline void put_status(uint16_t s) { put_record_word(rider, 0x22, s); }
inline uint8_t aim_angle() { return record_byte(rider_aux, 0x4C); }
inline void put_aim(uint8_t a) { put_record_byte(rider_aux, 0x4C, a); }
inline int16_t speed_x() { return int16_t(record_word(rider, 0x78)); }
inline int16_t speed_y() { return int16_t(record_word(rider, 0x7C)); }
inline uint8_t action() { return record_byte(rider, 0x75); }
