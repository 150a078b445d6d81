// The network game: its start after the program's restart, the frame's
// exchange of inputs and its end. The host's calls (multiplayer_active,
// run_multiplayer_frame, leave_multiplayer, multiplayer_start_pending,
// start_multiplayer_game) are in extended/host/front_end_calls.h.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#include "extended/netplay/netplay.h"

struct network_game_record {
    netplay_session* session;  // none until HOST or JOIN is first used
    const char* status_text;   // the lobby's message, or none
    uint32_t lobby_frames;     // the lobby's frames; bit 5 blinks its notes
    char name_edit[11];        // the name entry's ten characters
    int32_t name_position;     // 0-9
    uint8_t start_pending;     // the session reported a game start
    uint8_t active;            // a network game runs
    uint8_t hash_pending;      // a frame ran whose state hash is still to be handed over
    int32_t hash_frame;
    uint8_t lobby_return;      // the game ended: back to the MULTIPLAYER menu
    uint8_t start_reset_done;  // the network start has reset the game to attract
    uint8_t start_settings[netplay_max_settings];
    uint32_t start_settings_length;
    uint32_t first_player_slot;
    settings_record saved_settings; // this device's own settings, taken at the start
    uint8_t slots_present;     // bit n: player slot n's input is marked present
    char waiting_name[11];     // the device the game waits for, empty when none
};
extern network_game_record network_game;

// The game settings of a network game, as the host sends them.
constexpr uint32_t network_settings_length = 8;

// The configuration a session is made with: the shipped one, with the test
// aids DUSTMOOR_NETPLAY_PORT (the port; the second port follows at + 1),
// DUSTMOOR_NETPLAY_LOSS (the simulated loss in percent) and
// DUSTMOOR_NETPLAY_REORDER (datagrams held back 1-5 ticks at random) when
// they are set.
netplay_config network_config();
// netplay_tick of the session, with the datagrams that
// DUSTMOOR_NETPLAY_REORDER held back and that are now due sent first.
void tick_network_session(netplay_session* session);

// Ends the network game, with a message for the lobby (also the reason in
// the log) or none.
void end_multiplayer_game(const char* message);
// Ends it with a message for the lobby or none, and the reason the log line
// "MULTIPLAYER: the game is over: REASON" gives (none: no reason).
void finish_multiplayer_game(const char* message, const char* reason);
// The reasons of the ends that leave no message: the pause key, and the
// game gone back to the title or the menu.
extern const char* const multiplayer_reason_left;
extern const char* const multiplayer_reason_title;
// Takes the lobby_return flag: whether it was set.
bool take_lobby_return();
void draw_multiplayer_overlay(const frame_canvas_view& canvas);
