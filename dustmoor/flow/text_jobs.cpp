#include "dustmoor/flow/text_jobs.h"

void print_game_text_job(uint8_t) {}          // not built yet
void set_message_attribute_job(uint8_t) {}    // not built yet
void set_number_attribute_job(uint8_t) {}     // not built yet
void draw_status_bar_job(uint8_t) {}          // not built yet
void draw_background_pictures_job(uint8_t) {} // not built yet
void tile_animation_job(uint8_t) {}           // not built yet
void draw_tile_strips_job(uint8_t) {}         // not built yet
void print_credits_job(uint8_t) {}            // not built yet
void print_icon_row_job(uint8_t) {}           // not built yet
void print_stage_header_job(uint8_t) {}       // not built yet
void print_extend_scores_job(uint8_t) {}      // not built yet
void print_stage_text_job(uint8_t) {}         // not built yet
void print_giant_text_job(uint8_t) {}         // not built yet
void fill_layers_job(uint8_t) {}              // not built yet
void draw_full_screen_map_job(uint8_t) {}     // not built yet
