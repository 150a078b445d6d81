// The network game: its start after the program's restart, the frame's
// exchange of inputs and its end. The host's calls (multiplayer_active,
// run_multiplayer_frame, leave_multiplayer, multiplayer_start_pending,
// start_multiplayer_game) are in extended/host/front_end_calls.h.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

struct network_game_record {
    uint8_t start_pending;    // the session reported a game start
    uint8_t active;           // a network game runs
    uint8_t lobby_return;     // the game ended: back to the MULTIPLAYER menu
    uint8_t start_reset_done; // the network start has reset the game to attract
};
extern network_game_record network_game;

// Ends the network game, with a message for the lobby or none.
void end_multiplayer_game(const char* message);
// Takes the lobby_return flag: whether it was set.
bool take_lobby_return();
void draw_multiplayer_overlay(const frame_canvas_view& canvas);

// The MULTIPLAYER menu's entry from the main menu.
void open_multiplayer_menu();
// One frame's menu input on the lobby screens (states 13-16).
void handle_lobby_input(int32_t flags);
void draw_lobby_screen(const frame_canvas_view& canvas);
