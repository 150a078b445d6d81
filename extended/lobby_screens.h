// The lobby: the MULTIPLAYER menu (front-end state 13), this device's name
// (14), the rooms found on the network (15) and the room's members (16),
// where the host starts the game. They drive the session that
// network_game holds.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// The name entry's characters, the blank first.
extern const char lobby_name_alphabet[40];

// The main menu's MULTIPLAYER item: state 13 with the cursor on HOST.
void open_multiplayer_menu();
// One lobby frame with the frame's menu input.
void handle_lobby_input(int32_t flags);
// The overlay of states 13-16.
void draw_lobby_screen(const frame_canvas_view& canvas);
void draw_room_screen(const frame_canvas_view& canvas);
// HOST (row 0) or JOIN (row 1), with a session made first when there is none.
void open_lobby_session(int row);
// The name entry, returning to `row` (-1: to NAME).
void open_name_entry(int row);
void handle_name_entry(int32_t flags, bool accepted);
// A session that this device hosts, in a room, with more than one member.
bool can_start_network_game();
uint32_t count_room_members();
uint32_t count_rooms();
