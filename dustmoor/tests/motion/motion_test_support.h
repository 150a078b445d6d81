// The motion and behaviour tests' fixture: the object-data generator's
// program with the engines' probe records, a started board, a mover of three
// records in sprite RAM, the handler stand-ins, the scripted terrain and an
// empty sound ring in a game.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/motion_data.h"
#include "tests/support/motion_stand_ins.h"

// The object the engines move, with its part records at +0x80 and +0x100.
constexpr uint32_t mover = 0x180C00;
constexpr uint32_t mover_part_1 = mover + 0x80, mover_part_2 = mover + 0x100;

// Each engine's probe record in the tests: the look-ahead x differs per
// engine, so a handler's probe shows which record it came from.
constexpr motion_probe_record probe_0459aa{3, -5, 24, 7};
constexpr motion_probe_record probe_0490e6{4, -6, 20, 8};
constexpr motion_probe_record probe_04af92{5, -7, 28, 9};
constexpr motion_probe_record probe_04b894{6, -8, 16, 10};

struct motion_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void SetUp() override;
    void TearDown() override;
    // Loads the program and its tables and starts the board.
    void start();
    // The mover: status, chain of 3, mode, state, direction +0x26 = angle,
    // draw layer +0x06 = 0x77, at (200, 100); its two part records cleared.
    void put_mover(uint8_t mode, uint8_t state = 0, uint8_t angle = 0x40, uint8_t status = 0x01);
};

// The 384 bytes of the mover's three records.
std::vector<uint8_t> mover_bytes();

inline bool operator==(const motion_probe_record& a, const motion_probe_record& b)
{
    return a.ground_x_offset == b.ground_x_offset && a.ground_y_offset == b.ground_y_offset &&
           a.ahead_x_offset == b.ahead_x_offset && a.ahead_y_offset == b.ahead_y_offset;
}
void PrintTo(const motion_probe_record& probe, std::ostream* out);
