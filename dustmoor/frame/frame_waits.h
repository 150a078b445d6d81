// The places where the 68000 program waits for a frame. A frame ends only at
// these: a program that waits for one anywhere else reads the watchdog with
// no frame end, and the runtime's frame watchdog stops it. The board's halts
// (the hardware error report, a failed power-on EEPROM test, loop_forever)
// wait for no frame and end that way on purpose.
#pragma once

#include <cstdint>

// The wait for the test switch's release after the power-on EEPROM test.
constexpr uint32_t test_switch_release_wait = 0x00170E;

struct frame_wait_point {
    uint32_t address; // the 68000 address of the wait, 0 for the main loop's turn
    const char* routine;
    const char* waits_for;
};

inline constexpr frame_wait_point frame_wait_points[] = {
    {0x000000, "run_main_loop", "an empty job queue: the frame ends in main_loop_frame_hook"},
    {test_switch_release_wait, "wait_test_switch_release",
     "the test switch's release after the power-on EEPROM test: idle_point_hook ends the frame while it is held"},
};
