// The text and picture jobs of the main loop.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

void print_game_text_job(uint8_t parameter);           // job 1
void set_message_attribute_job(uint8_t parameter);     // job 2
void set_number_attribute_job(uint8_t parameter);      // job 3
void draw_status_bar_job(uint8_t parameter);           // job 6
void draw_background_pictures_job(uint8_t parameter);  // job 7
void tile_animation_job(uint8_t parameter);            // job 8
void draw_tile_strips_job(uint8_t parameter);          // job 9
void print_credits_job(uint8_t parameter);             // job 10
void print_icon_row_job(uint8_t parameter);            // job 11
void print_stage_header_job(uint8_t parameter);        // job 12
void print_extend_scores_job(uint8_t parameter);       // job 14
void print_stage_text_job(uint8_t parameter);          // job 15
void print_giant_text_job(uint8_t parameter);          // job 16
void fill_layers_job(uint8_t parameter);               // jobs 17 and 23
void draw_full_screen_map_job(uint8_t parameter);      // job 28

// The continue and game-over screens' three bars.
void draw_vertical_bars();
// One step of the palette sequence numbered by byte 0x106157 (the ending).
void step_palette_sequence();
