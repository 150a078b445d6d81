// Test support of the set pieces: their type entries and part lists, the
// cull rectangles of their rows, the wide picture's margins, chosen random
// numbers (a stand-in for draw_random_number, WRAP _Z18draw_random_numberPj)
// and the terrain double of the stage objects, which here also answers the
// class-32 probe (WRAP _Z22probe_terrain_32_plainjssh).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>

#include "dustmoor/tests/types/stage_object_fixture.h"

// The set pieces' cull rectangles, 8 bytes apart (0x01449E is none of
// theirs); 0x014486 is the object loop's own.
constexpr uint32_t set_piece_rectangles[] = {0x01448E, 0x014496, 0x0144A6, 0x0144AE,
                                             0x0144B6, 0x0144BE, 0x0144C6, 0x0144CE};

// The random numbers that the stand-in gives, in order; once they are used
// up the real generator draws.
extern std::deque<uint16_t> chosen_random_numbers;

// The type entry and a part list of `records` items at `list`, each item
// keeping the record from the object loop's own cull (+0x02 bit 1) and
// `contact` in +0x60 and `kind` in +0x6E.
void put_piece(synthetic_program& program, int8_t type, uint32_t routine, uint32_t list, uint32_t records,
               uint16_t contact = 0, uint8_t kind = 0);

// The wide picture's margins (none in the arcade edition).
void set_margins(uint16_t left, uint16_t right);

// The spawn area of the stage objects, every set-piece rectangle as wide as
// the sprite range, no margins, no chosen numbers.
struct set_piece_test : ::testing::Test {
    synthetic_program program = object_program_data();
    void SetUp() override;
    // Loads the program and starts the frames with a terrain double that
    // finds nothing.
    void start();
    // A live head of the type at (x, y) with its chain, run for one frame
    // (its set-up).
    void set_up(uint32_t record, int8_t type, uint8_t chain, int16_t x = 100, int16_t y = 100);
};

inline bool live(uint32_t record) { return record_byte(record, 0x02) != 0; }
