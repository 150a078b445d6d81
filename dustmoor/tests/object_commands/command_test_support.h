// The object-command tests' fixture: the object-data generator's program on
// a started board, with the stand-ins' log cleared.
#pragma once

#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/object_commands/command_stand_ins.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_commands.h"

struct command_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        forget_command_calls();
    }
    void TearDown() override { forget_command_calls(); }
};

// A field of the record at `record` bytes from the head (negative: before it).
struct record_field {
    int32_t record;
    uint32_t offset;
    uint8_t width; // 1, 2 or 4
    uint32_t value;
};
inline void put_field(uint32_t head, const record_field& f)
{
    uint32_t r = head + uint32_t(f.record);
    if (f.width == 1)
        put_record_byte(r, f.offset, uint8_t(f.value));
    else if (f.width == 2)
        put_record_word(r, f.offset, uint16_t(f.value));
    else
        put_record_long(r, f.offset, f.value);
}
inline uint32_t field_value(uint32_t head, const record_field& f)
{
    uint32_t r = head + uint32_t(f.record);
    return f.width == 1 ? record_byte(r, f.offset) : f.width == 2 ? record_word(r, f.offset) : record_long(r, f.offset);
}
