// The players' inputs on their way to the board: menu input in the menus,
// start pulses while a game starts, each user player's controls on the slot
// of the rider chosen in a game; coins as front-end credits sent one pulse at
// a time, the continues counted and limited, and auto shoot. The host's
// calls (route_player_inputs, insert_coin, coin_play_active,
// store_previous_inputs) are in extended/host/front_end_calls.h.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// Control bits of a user player and of a board slot (the ports hold their
// complement).
constexpr uint8_t control_left_bit = 0x01;
constexpr uint8_t control_right_bit = 0x02;
constexpr uint8_t control_up_bit = 0x04;
constexpr uint8_t control_down_bit = 0x08;
constexpr uint8_t control_shoot_bit = 0x10;
constexpr uint8_t control_jump_bit = 0x20;

// The player has credit: front-end credits, a coin pulse running on the slot
// they drive, or a game credit byte of that slot that is not 0.
bool has_credit(int player);
// False only when the player has used up a continues limit below 10 in the
// current game.
bool has_continues_left(int player);
// The coin bits of this frame, bit n for board slot n.
uint8_t run_coin_pulses();
// A slot's bits through its start pulse (which waits for the slot's coins).
uint8_t start_pulse_input(int slot, uint8_t bits);
// The in-game router.
void route_game_inputs(const uint8_t inputs[4], const uint8_t new_presses[4], uint8_t start_mask);
// The continues taken this frame, and the game's continue bits of the
// players who have none left cleared.
void count_continues();
