// The front end's hooks that the 68000 program calls in the extended edition
// where the arcade edition calls the game's own routines.
#pragma once

// In place of run_attract_state (game_mode 1) and run_play_state (game_mode 2).
void attract_frame_hook();
void game_frame_hook();
