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

// Replaces base_program()'s empty ROM chips by four with bytes, in the 32 KB
// at 0x0A0000: even bytes 0x01, odd bytes 0x03, and these marks:
//   chip 0: 0x0A0000, 1 block (the even bytes): 0x0A1FFE, its last, holds 0x81;
//   chip 1: 0x0A0001, 1 block (the odd bytes):  0x0A1FFF, its last, holds 0x13;
//   chip 2: 0x0A2000, 2 blocks: 0x0A2000 holds 0x41, 0x0A4000 (block 2) 0x21;
//   chip 3: 0x0A6000, 1 block whose even bytes are 0xFF (its sum wraps).
// Chip k expects the word at rom_chip_expected(k), which holds its sum.
constexpr uint16_t rom_chip_sums[4] = {0x1080, 0x3010, 0x2060, 0xF000};
constexpr uint32_t rom_chip_expected(uint32_t chip) { return 0x0A8000 + 2 * chip; }
void put_rom_chips_with_bytes(synthetic_program& program);

void put_bytes(synthetic_program& program, uint32_t address, std::initializer_list<uint8_t> bytes);
void put_bytes(synthetic_program& program, uint32_t address, const std::vector<uint8_t>& bytes);
void put_word(synthetic_program& program, uint32_t address, uint16_t value);
void put_long(synthetic_program& program, uint32_t address, uint32_t value);
// Consecutive longs from the address on.
void put_longs(synthetic_program& program, uint32_t address, std::initializer_list<uint32_t> values);
// The big-endian word and long at an address of the image.
uint16_t image_word(const synthetic_program& program, uint32_t address);
uint32_t image_long(const synthetic_program& program, uint32_t address);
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
