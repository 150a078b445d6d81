// The extended game modes (FREE PLAY, BOSS RUSH, BONUS STAGES, LONE RIDER)
// and the rules they lay over the game.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// The continues a player may use (10 unlimited), from the continues setting.
int continues_limit(int setting);
// The lives a game starts with, from the lives setting.
int lives_for_mode(int lives);
// A COIN press of the player counts.
bool coin_allowed(int player);
// The slot is one of LONE RIDER's other slots.
bool lone_rider_other_slot(int slot);
// LONE RIDER: the other players' inputs, new presses and START cleared.
void lone_rider_filter(uint8_t inputs[4], uint8_t new_presses[4], uint8_t* start_mask);
// A mode's unpaced set-up runs.
bool mode_setup_running();
// Each play frame of a game: true when the play routine is skipped.
bool run_mode_rules();
// BOSS RUSH's inputs, after the in-game router.
void rush_auto_inputs();
// The counters of the modes, at each game start.
void reset_mode_counters();
void draw_mode_banners(const frame_canvas_view& canvas);
// Back to the BOUNTY HUNT menu with the mode's row highlighted.
void back_to_bounty_menu();
