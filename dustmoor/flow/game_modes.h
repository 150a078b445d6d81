// The frame routines of the power-on and game modes.
#pragma once

void run_power_on_state(); // game_mode 0
void check_test_switch();
void run_play_state();     // game_mode 2
