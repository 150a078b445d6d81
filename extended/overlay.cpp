#include "extended/overlay.h"

// not built yet
void fill_rect(const frame_canvas_view&, int, int, int, int, uint32_t) {}
// not built yet
bool load_splash(const char*) { return true; }
// not built yet
void reset_splash() {}
// not built yet
int step_splash(int32_t) { return 0; }
// not built yet
void draw_splash(const frame_canvas_view&) {}
