#include "dustmoor/stages/pictures.h"

void draw_screen_05a4d0(uint8_t) {}  // not built yet
void clear_text_area_job(uint8_t) {} // not built yet
void draw_screen_0a60da(uint8_t) {}  // not built yet
void print_message_job(uint8_t) {}   // not built yet
void draw_screen_0a56a4(uint8_t) {}  // not built yet
void draw_screen_05adae(uint8_t) {}  // not built yet
