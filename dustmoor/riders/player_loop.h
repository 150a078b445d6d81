// The four players' frame steps in play and on the screens after a stage:
// carrier motion, each player's routine through the routine tables, the
// scene synchronisation, the camera's extents and the shots; and the small
// routines that start and end a block's blink and take a block out of play.
// Every routine takes a block's main record (0x181C80 + n * 0x300).
#pragma once

#include <cstdint>

// The players' frame during play (routine table 0x04FD84) and their shots.
void run_players();
void run_player(uint32_t main, uint8_t player);
// The players' frame after a stage (routine table 0x04FF40) and their shots.
void run_players_after_stage();
void run_player_after_stage(uint32_t main, uint8_t player);

// Moves a rider standing on a carrier; gives the carrier when it moved one.
uint32_t apply_scroll_to_player_blocks(uint32_t main);
// The frame's scroll on the whole-pixel x (subtracted) and y (added), for a
// record that follows the scroll; each gives the amount it applied.
int16_t add_scroll_delta_x(uint32_t main);
int16_t add_scroll_delta_y(uint32_t main);

// The riders of scene set-ups: all advance together once all are ready.
void run_player_scene_steps();
bool is_player_not_on_scene_platform(uint32_t main);
bool is_player_not_waiting_84(uint32_t main);
void start_player_scene_walk(uint32_t main);

// Blinking: set and clear the blink bit of the six records.
void show_player_block_if_due(uint32_t main);
void show_player_block(uint32_t main);
void hide_player_block(uint32_t main);

// Clears the 0x300 bytes of the block but the shot count +0x16; gives 0xFFFF.
uint16_t clear_player_block_keeping_flags(uint32_t main);
// Takes a player out of play and marks it in lost_life_players.
void clear_player_block_records(uint32_t main);
void clear_player_shots(uint32_t main);
void remove_player_past_left_edge(uint32_t record);

