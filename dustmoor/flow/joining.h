// Joining, lives, continue and game over.
#pragma once

#include <cstdint>

// The join checks: in attract (which starts a game) and during a game.
void join_from_attract();
void join_during_game();
// Clears player n's record (0-3) and turns the player's credits into lives.
void give_lives_to_player(uint8_t player);

// Every frame of phase 4: the extra-life check and the lost-life check.
void check_extra_lives();
void check_player_extra_life(uint32_t record);
void check_lives();

// game_phase 7.
void run_continue_and_game_over();
void run_continue_countdown();
void end_game();
