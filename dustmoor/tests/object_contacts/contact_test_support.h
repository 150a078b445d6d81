// The contact tests' fixture: the object-data generator's program with the
// stage tests' synthetic stage on a started board, layer A's window placed as
// the terrain-probe tests place it, an empty terrain window, and the
// stand-ins' log cleared.
//
// Ground is put in object terms: the cell under the point (x, y), where x and
// y are what an object's position plus the probe offsets give (the core
// probe subtracts 96 from x). Cells span 8 pixels; the cell whose rows are
// y = 96..103 has its top at y = 103, where the probe's height step is 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/object_contacts/contact_stand_ins.h"
#include "runtime/src/ram_access.h"
#include "tests/support/object_data_contacts.h"

// Attribute bytes of the terrain window: a floor of class 16 whose result
// code is `code` (0-7); the floor with bit 8 of the result word (the part is
// drawn behind the map); the floor with bit 11 (the second, raised level).
constexpr uint8_t floor_code(uint8_t code) { return uint8_t(0x10 | code); }
constexpr uint8_t floor_behind = 0x50;
constexpr uint8_t floor_raised = 0xA0;
constexpr uint8_t no_floor = 0x00;

// The record the ground-step tests move, with its parts after it.
constexpr uint32_t walker = 0x180C00;

struct contact_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void SetUp() override;
    void TearDown() override { forget_contact_stand_ins(); }
    // Loads the program and places the stage; the window holds no floor.
    void start();
    // The terrain cell under the point.
    void put_cell(int16_t x, int16_t y, uint8_t attribute);
    // Cells from x_from to x_to (inclusive), from the bottom of the window up
    // to the cell that holds top_y.
    void put_floor(int16_t x_from, int16_t x_to, int16_t top_y, uint8_t attribute);
};
