// The attract sequence: credit screen, story, title, demo, high scores and
// logo screen.
#pragma once

#include <cstdint>

void run_attract_state(); // frame routine of game_mode 1
void return_to_credit_screen();

// Lays out a sprite list of the program's data from `record` on (or from
// record 0x180000).
void lay_out_sprite_list(uint32_t record, uint32_t list);
void lay_out_sprite_list_at_start(uint32_t list);
// Steps every live scene sprite of 0x180000-0x181C7F.
void step_scene_sprites();
