// The object tests' fixture: the object-data generator's program on a
// started board, with the stand-ins' log cleared.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/objects/object_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data.h"

// Type-table routines of the stand-ins.
constexpr uint32_t type_020930 = 0x020930, type_02097e = 0x02097E, type_023dda = 0x023DDA;

struct object_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        forget_object_stand_ins();
    }
    void TearDown() override { forget_object_stand_ins(); }
};
