// Test support for test mode: the board on the test-mode fixture, run from
// its reset into the menu with player 1's inputs scripted frame by frame, or
// started for routine calls with empty job and sound queues.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/queue_readers.h"

#include "dustmoor/flow/test_mode.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/tests/flow_test_support.h"

constexpr uint8_t left = press_left;
constexpr uint8_t right = press_right;
constexpr uint8_t up = press_up;
constexpr uint8_t down = press_down;
constexpr uint8_t shoot = press_shoot;

struct test_drive_record {
    std::vector<uint8_t> player_1; // player 1's pressed bits, by frame from the menu's first ready frame
    int menu_ready_frame;           // the frame at which the menu first waited for input, -1 before
    int test_mode_frame;            // the frame at which game_mode became 3, -1 before
    bool (*stop)();                 // ends the run when it returns true
    void (*each)(int frame);        // called at every frame end after the inputs are set
};
extern test_drive_record test_drive;

// Loads the fixture and its program tables (every test of this program uses
// the same data).
void load_test_mode_program();
// Runs from the reset. With `service` the test switch is held at power-on
// (the EEPROM test and the release wait), released, then held again as the
// main loop starts; without it, it is pressed as the main loop starts.
// Returns the frames run.
int run_test_mode(const std::vector<uint8_t>& player_1, int max_frames, bool (*stop)() = nullptr,
                  void (*each)(int) = nullptr, bool service = false, void (*before_reset)() = nullptr);

bool menu_waits_for_input();

// For routine calls: the board started, game_mode 3, empty queues.
void start_test_mode_routines();
// The player 1 input bytes of this frame and the previous one, and the new presses.
void set_player_1(uint8_t now, uint8_t before);

inline uint8_t work_byte(uint32_t address) { return read_work_byte(address); }
inline uint8_t cell_attribute(uint32_t address) { return bus_read_byte(address); }
inline uint8_t cell_code(uint32_t address) { return bus_read_byte(address + 1); }
