// The animation tests' fixture: the object-data generator's program with the
// scale table on a started board, the stack pointer in work RAM, the sound
// ring empty and every code queued, and the script stand-in's log cleared.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/queue_readers.h"

// One call of the start_object_script stand-in.
struct script_call {
    uint32_t record;
    uint32_t script;
    bool operator==(const script_call&) const = default;
};
struct script_stand_in_record {
    std::vector<script_call> calls;
    std::function<void(uint32_t record, uint32_t script)> action;
};
extern script_stand_in_record script_stand_in;

constexpr uint32_t test_stack = 0x104E00;

struct animation_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void SetUp() override { put_scale_table(program); }
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        register_file.a7 = test_stack;
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_byte(game_in_progress, 1);
        script_stand_in = {};
    }
    void TearDown() override { script_stand_in = {}; }
};
