// Until the front end runs its own frame, the hooks let the game run every
// frame and draw its panels as the arcade edition does.
#include "extended/front_end_hooks.h"

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/difficulty_rank.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/objects/collision_pass.h"
#include "dustmoor/objects/hit_damage.h"

void attract_frame_hook() { run_attract_state(); }

void game_frame_hook() { run_play_state(); }

void player_panel_hook(uint32_t tile_address, uint8_t player, uint32_t record)
{
    draw_player_panel(tile_address, player, record);
}

void draw_panel_press_start(uint8_t player) { draw_player_join_text(player); }

uint8_t difficulty_rank_hook() { return update_difficulty_rank(); }

void collision_pass_hook() { run_collision_pass(); }

uint16_t wide_left_margin = 0;
uint16_t wide_right_margin = 0;

wave_walk wave_appear_hook(uint8_t list_tag, uint8_t shift, uint32_t position, wave_walk walk)
{
    return start_waves_at_scroll(list_tag, shift, position, walk);
}

void wave_scripts_hook() { run_wave_scripts(); }

void object_damage_hook(uint32_t head) { apply_hit_damage(head); }

void object_hit_hook(uint32_t record) { handle_object_hit(record); }

void hit_points_hook(uint32_t record, uint32_t table)
{
    set_hit_points_by_player_count(record, table);
    restore_players_for_boss_change(table);
}

void restore_players_for_boss_change(uint32_t /*table*/) {} // not built yet
