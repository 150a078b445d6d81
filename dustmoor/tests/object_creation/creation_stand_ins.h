// Stand-ins for what object creation reaches outside the object system (the
// stage's scroll sounds and screen sway, the sound queue, the single-record
// hit step), linked in through --wrap: each notes its call in a log; the hit
// step also runs the test's action. And the fixture of the creation tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/src/game_program/program_tables.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data_creation.h"

struct creation_call {
    std::string name;
    uint32_t argument;
    bool operator==(const creation_call&) const = default;
};

// A call of create_object_in_slot_group (which runs for real), the head it
// created (0 when none) and the open wave slot whose record it was (-1 for
// none).
struct creation_record {
    uint8_t argument;
    uint8_t type;
    uint16_t program;
    uint32_t position;
    uint32_t head;
    int wave_slot;
};

struct creation_stand_in_record {
    std::vector<creation_call> calls;
    std::vector<creation_record> creations;
    // Run by the handle_object_hit stand-in after its note.
    std::function<void(uint32_t record)> hit_action;
};
extern creation_stand_in_record creation_stand_ins;

// The general slots: record k.
constexpr uint32_t general_record(uint32_t k) { return 0x180000 + 0x80 * k; }

struct creation_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        creation_stand_ins = creation_stand_in_record{};
    }
    void TearDown() override { creation_stand_ins = creation_stand_in_record{}; }
};
