// The front end on a started board: the answers of the recording stand-ins
// that replace the menu picture's and game modes' steps and the game's frame
// routines, and a fixture that starts each test from the program's first
// front-end record, the default settings, an empty sound ring and game_mode 1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dustmoor/tests/print_test_support.h"

// What the stand-ins answer; each call is logged (tests/support/call_log.h)
// by the routine's name, with its argument.
struct stand_in_answers {
    int splash = 0;                  // step_splash
    bool menu_picture_runs_game = false; // run_menu_picture
    bool menu_picture_pending = false;
    bool code_run_up = false;
    bool mode_rules_skip = false;    // run_mode_rules
    bool mode_setup = false;         // mode_setup_running
    bool join_in_starts = false;     // start_join_in
    bool lobby_return = false;       // take_lobby_return
};
extern stand_in_answers answers;

// Where the fixture's program puts each slot's join text.
constexpr uint32_t join_text_tile(uint32_t slot) { return 0x600900 + 0x20 * slot; }

struct front_end_test : print_test {
    void SetUp() override;
    // How many times the stand-in of `name` was called.
    static size_t calls_of(const std::string& name);
};
