// Full-screen pictures and text areas of the tilemap layers.
#pragma once

#include <cstdint>

void draw_screen_05a4d0(uint8_t parameter);  // job 20
void clear_text_area_job(uint8_t parameter); // job 22
void draw_screen_0a60da(uint8_t parameter);  // job 24
void print_message_job(uint8_t parameter);   // job 25
void draw_screen_0a56a4(uint8_t parameter);  // job 26
void draw_screen_05adae(uint8_t parameter);  // job 27
