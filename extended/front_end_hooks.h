// The front end's hooks that the 68000 program calls in the extended edition
// where the arcade edition calls the game's own routines.
#pragma once

#include <cstdint>

#include "dustmoor/objects/waves.h"

// In place of run_attract_state (game_mode 1) and run_play_state (game_mode 2).
void attract_frame_hook();
void game_frame_hook();
// In place of each draw_player_panel call of draw_player_panels.
void player_panel_hook(uint32_t tile_address, uint8_t player, uint32_t record);
// Where a panel on the continue screen prompts a player to join.
void draw_panel_press_start(uint8_t player);
// In place of update_difficulty_rank in both object frames; returns the rank.
uint8_t difficulty_rank_hook();
// In place of run_collision_pass in both object frames.
void collision_pass_hook();

// In place of start_waves_at_scroll for both wave lists of the object loop.
wave_walk wave_appear_hook(uint8_t list_tag, uint8_t shift, uint32_t position, wave_walk walk);
// In place of run_wave_scripts.
void wave_scripts_hook();
// In place of apply_hit_damage in the object loop.
void object_damage_hook(uint32_t head);
// In place of handle_object_hit in the object routines.
void object_hit_hook(uint32_t record);
// In place of set_hit_points_by_player_count in the bosses' set-ups: runs it,
// then the boss rush's restore of the players.
void hit_points_hook(uint32_t record, uint32_t table);
// In the boss rush while a boss change is pending, the players' saved
// records come back, except for the table 0x02158C.
void restore_players_for_boss_change(uint32_t table);

// The extra pixels of the wide picture left and right of the board's 288
// columns; 0 until the wide picture sets them.
extern uint16_t wide_left_margin;
extern uint16_t wide_right_margin;

// The margins as the game's routines read them: always 0 in the arcade
// edition, which has no wide picture.
inline uint16_t left_margin_in_force()
{
#if DUSTMOOR_ARCADE
    return 0;
#else
    return wide_left_margin;
#endif
}
inline uint16_t right_margin_in_force()
{
#if DUSTMOOR_ARCADE
    return 0;
#else
    return wide_right_margin;
#endif
}
