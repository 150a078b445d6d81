#include "extended/menu_picture.h"

// not built yet
void start_menu_picture() {}
// not built yet
void leave_menu_picture() {}
// not built yet
bool menu_picture_pending() { return false; }
// not built yet
bool run_menu_picture() { return false; }
// not built yet
void apply_code_start() {}
// not built yet
void restore_code_patches() {}
// not built yet
void run_code_stage_upkeep() {}
// not built yet
bool code_run_up_active() { return false; }
// not built yet
void draw_code_stage_card(const frame_canvas_view&) {}
// not built yet
void draw_menu_picture_overlay(const frame_canvas_view&) {}
