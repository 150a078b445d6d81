// The frame routines of the power-on and game modes, the phases of a game and
// the screen changes that many steps share.
#pragma once

#include <cstdint>

void run_power_on_state(); // game_mode 0
void check_test_switch();
void run_play_state();     // game_mode 2, by game_phase

// The phase routines of a game (and of the attract sequence's demo).
void run_stage_intro();     // phase 2
void run_stage_setup();     // phase 3
void run_stage_end();       // phase 5
void run_all_players_out(); // phase 6

// Moves players_to_start into players_starting.
void collect_player_starts();
// The wave runner's stage data and its stall counter.
void start_stage_waves();

// The common screen reset: the colour bases, the shadow level off and the
// scroll registers.
void reset_screen();
// Clears the three tilemap layers through the main loop (job word 0x0007),
// counted in pending_jobs; the step that follows waits until it is 0.
void clear_layers();
