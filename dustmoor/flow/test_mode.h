// Test mode.
#pragma once

void run_test_state(); // frame routine of game_mode 3
