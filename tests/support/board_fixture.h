// Test support: synthetic program data loaded through the real assets loader,
// and the program run on its task under a test's frame probe.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/m68k_runtime.h"

// A 768 KB image of the program region with a presence map: the loader takes
// the present runs as pieces, so any read of a byte the fixture lacks stops
// the program with its address.
struct synthetic_program {
    std::vector<uint8_t> image;
    std::vector<uint8_t> presence;
};

// An empty program region.
synthetic_program empty_program();

// What the runtime needs to start: the reset vector's stack pointer 0x104E00
// and reset address, the autovectors (level 4 to the vertical-blank handler),
// the TRAP #2 and #3 vectors, the job table with jobs 31 and 32 at the restart
// stubs, a ROM checksum table whose chips are empty, and the first element of
// every named program table (zeros).
synthetic_program base_program();

void put_bytes(synthetic_program& program, uint32_t address, std::initializer_list<uint8_t> bytes);
void put_bytes(synthetic_program& program, uint32_t address, const std::vector<uint8_t>& bytes);
void put_word(synthetic_program& program, uint32_t address, uint16_t value);
void put_long(synthetic_program& program, uint32_t address, uint32_t value);
// Marks a stretch absent again.
void remove_bytes(synthetic_program& program, uint32_t address, uint32_t length);

// Loads the program region (and empty other regions) through the real loader.
// Returns the loader's message, or none.
const char* load_program(const synthetic_program& program);

// Starts the board on the loaded program with `reset_routine` standing for the
// program's reset routine, installs `probe` as the frame callback, and runs
// the program on its task until it switches back to the main task.
// Returns start_game_program's message, or none.
const char* run_program(native_routine reset_routine, board_hook probe, bool service = false);

// Replaces the routine behind a vector target address for one test; the
// original routines come back with restore_vector_targets.
void set_vector_target(uint32_t address, native_routine routine);
void restore_vector_targets();
