// The attract sequence: credit screen, story, title, demo, high scores and
// logo screen.
#pragma once

#include <cstdint>

void run_attract_state(); // frame routine of game_mode 1
void return_to_credit_screen();

// The steps of the sequence that have routines of their own.
void run_credit_screen(); // step 1
void run_title_screen();  // step 4
void run_star_zoom();     // the title's phase 2
void run_demo();          // step 5
void run_logo_screen();   // step 8, phase 2
// One frame of the logo's slide; true on the frame it ends (the logo's
// record is then cleared).
bool slide_logo();

// Lays out a sprite list of the program's data from `record` on (or from
// record 0x180000).
void lay_out_sprite_list(uint32_t record, uint32_t list);
void lay_out_sprite_list_at_start(uint32_t list);
// Steps every live scene sprite of 0x180000-0x181C7F.
void step_scene_sprites();
