#include "extended/network_game.h"

network_game_record network_game;

// not built yet
bool multiplayer_active() { return false; }
// not built yet
bool run_multiplayer_frame(uint32_t, bool) { return true; }
// not built yet
void leave_multiplayer() {}
// not built yet
bool multiplayer_start_pending() { return false; }
// not built yet
void start_multiplayer_game() {}
// not built yet
void end_multiplayer_game(const char*) {}
// not built yet
bool take_lobby_return() { return false; }
// not built yet
void draw_multiplayer_overlay(const frame_canvas_view&) {}

// not built yet
void open_multiplayer_menu() {}
// not built yet
void handle_lobby_input(int32_t) {}
// not built yet
void draw_lobby_screen(const frame_canvas_view&) {}
