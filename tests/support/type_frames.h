// Test support: objects run frame by frame through the real object loop, in
// game mode, as the type routines and their commands see them. A type gets
// its type-table entry and, where a test wants one, an object program of one
// step: the command under test. The part streams are a stand-in that sets
// +0x16 bit 2 (the animation has ended) on chosen records at chosen frames;
// a test program that uses it links with WRAP ${type_frame_wrapped}
// (_Z16run_part_streamsj).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/object_data_types.h"

// Where the one-step programs of put_type_with_command lie: one 32-byte
// block a program index, in program data that no other fixture uses.
constexpr uint32_t type_programs_address = 0x0B8000;
constexpr uint32_t type_program_header(uint16_t index) { return type_programs_address + 0x20u * index; }
// The step entry of that program: the command's long, then its operands.
constexpr uint32_t type_program_entry(uint16_t index) { return type_program_header(index) + 8; }

// An animation end that the stream stand-in sets: +0x16 bit 2 of `record`,
// in frame `frame` (counted from 1), when the streams of its head run.
struct stream_end_mark {
    uint32_t record;
    uint32_t frame;
};

struct type_frame_record {
    uint32_t frame;            // frames begun since start_type_frames
    bool run_projectiles;      // run_projectiles after the object loop
    std::vector<stream_end_mark> stream_ends;
    std::vector<uint32_t> stream_heads; // the heads the stand-in ran for, in order
};
extern type_frame_record type_frames;

// The type's table entry; with a program index other than 0 also the
// object program of that index, whose first step runs `command` with these
// operand bytes and whose second step word stops the program.
void put_type_with_command(synthetic_program& program, int8_t type, uint32_t routine, uint16_t program_index = 0,
                           uint32_t command = 0, std::initializer_list<uint8_t> operands = {});

// Both wave lists of the object loop point here: one entry never reached.
constexpr uint32_t type_wave_list_address = 0x0B7F00;

// Loads the program (with the wave list above) and its tables, starts the
// board for routine calls and puts it in a game (game_mode 2, a game in
// progress) with empty job and sound rings; type_frames starts over.
void start_type_frames(synthetic_program program);

// A live, shown head (+0x02 = 0x80) of `chain` records at (x, y) pixels,
// with its type and program index; the other records of the chain are
// left as they are.
void put_type_object(uint32_t record, int8_t type, uint8_t chain = 1, uint16_t program_index = 0, int16_t x = 100,
                     int16_t y = 100);

// Runs `count` frames: each adds 1 to vblank_count, runs run_object_loop and,
// on request, run_projectiles.
void run_type_frames(uint32_t count = 1);

// Marks an animation end (see stream_end_mark).
void end_animation_at(uint32_t record, uint32_t frame);
