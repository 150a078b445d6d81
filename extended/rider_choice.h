// CHOOSE YOUR RIDER before a game and the join-in choice inside one: which
// board slot each user player drives.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// The riders in slot order and the user players' colours.
extern const char* const rider_names[4];
extern const uint32_t player_colours[4];

// Opens the rider choice for `player` (front-end state 10).
void start_rider_choice(int player);
// A COIN press in the rider choice: the player enters it if not yet in it.
void enter_rider_choice(int player);
// Each attract frame of the rider choice.
void run_rider_choice_frame(int32_t menu_input);
// Each frame of the rider choice, with the players' new presses and START.
void handle_rider_choice_input(const uint8_t new_presses[4], uint8_t start_mask);
// True when a join-in choice has started for the player.
bool start_join_in(int player);
// A joining player's frame inside a game.
void run_join_in_choice(int player, uint8_t new_presses, bool start);
void draw_rider_choice(const frame_canvas_view& canvas);
void draw_join_in_choice(const frame_canvas_view& canvas);
// The user player who drives board slot `slot`, or -1.
int player_of_slot(int slot);
// Takes `slot` from any other player and gives it to `player`.
void assign_player_slot(int player, int slot);
// The game shows its rider-select picture.
bool rider_select_showing();
// Moves a player's game state from one slot's records to another's.
void swap_slot_records(int from, int to);
