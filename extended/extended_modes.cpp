#include "extended/extended_modes.h"

// not built yet
int continues_limit(int setting) { return setting; }
// not built yet
int lives_for_mode(int lives) { return lives; }
// not built yet
bool coin_allowed(int) { return true; }
// not built yet
bool lone_rider_other_slot(int) { return false; }
// not built yet
void lone_rider_filter(uint8_t[4], uint8_t[4], uint8_t*) {}
// not built yet
bool mode_setup_running() { return false; }
// not built yet
bool run_mode_rules() { return false; }
// not built yet
void rush_auto_inputs() {}
// not built yet
void reset_mode_counters() {}
// not built yet
void draw_mode_banners(const frame_canvas_view&) {}
// not built yet
void back_to_bounty_menu() {}
