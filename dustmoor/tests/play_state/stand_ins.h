// Recording stand-ins for the routines of other subsystems that the game
// phases and the play frame call (linked in place of the real ones with
// --wrap), and a fixture that starts the board on small program data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/board.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"

struct stand_in_record {
    std::vector<std::string> calls;      // names of the stand-ins called, in order
    std::vector<uint8_t> sounds;         // codes given to queue_sound_code
    std::vector<uint32_t> arguments;     // the address arguments, in call order
    uint32_t redraw_frames;              // frames the map redraw stays busy
};
extern stand_in_record stand_ins;

// Calls of `name` among the recorded ones.
int calls_of(const std::string& name);
void forget_calls();

// Program data the phases read.
constexpr uint32_t test_sprite_list = 0x0B0000;    // sprite list 2
constexpr uint32_t test_fade_record = 0x0B1000;    // + 0x10 * stage
constexpr uint8_t test_tune(uint32_t stage) { return uint8_t(0x81 + stage); }
constexpr uint32_t test_wave_long(uint32_t stage, uint32_t k) { return 0x11000000u * (k + 1) + stage; }
constexpr uint8_t test_wave_byte(uint32_t stage, uint32_t k) { return uint8_t(0x40 + 0x10 * k + stage); }
// Stage 5's area byte names sprite list 2; every other stage has none.
constexpr uint32_t test_stage_with_sprites = 5;

struct play_state_test : ::testing::Test {
    synthetic_program program = base_program();
    void SetUp() override;
    // Loads the program data, starts the board, empties the job queue and
    // the records, and puts the board in a game (or in the demo).
    void start(bool in_game);
    // The job words queued since the last call.
    std::vector<uint16_t> jobs();
    uint8_t byte(uint32_t address) const { return read_work_byte(address); }
    void set(uint32_t address, uint8_t value) const { write_work_byte(address, value); }
    // A priority register by its address 0x5C0700 + 2 n.
    uint8_t priority(uint32_t address) const { return board.priority_registers[(address >> 1) & 15]; }
};
