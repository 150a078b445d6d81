#include "extended/menu_screens.h"

// not built yet
void run_menu_frame(int32_t) {}
// not built yet
void draw_menu_screen(const frame_canvas_view&) {}
// not built yet
void return_to_menu() {}
// not built yet
void draw_small_text(const frame_canvas_view&, int, int, const char*) {}
