// What the one-process network game and lobby tests share: a started board
// with the menus' starting values, a port pair that the OS handed out (set
// as DUSTMOOR_NETPLAY_PORT, so that the lobby's sessions use it too), and
// sessions on loopback brought into a room and into a game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extended/host/front_end_calls.h"
#include "extended/netplay/netplay.h"

// The board started for routines, the front end, the settings (difficulty
// and lives numbers) and the network game record at their starting values.
void start_network_board();
// A pair of free ports (p, p + 1) from the OS, kept in DUSTMOOR_NETPLAY_PORT.
uint16_t choose_network_port();
// The configuration of the test's sessions (network_config() with the port).
netplay_config network_test_config();

// Ticks each session until `done` holds, at most `ticks` times; whether it
// held.
template <typename F> bool tick_until(const std::vector<netplay_session*>& sessions, uint32_t ticks, F done)
{
    for (uint32_t k = 0; k < ticks; ++k) {
        if (done())
            return true;
        for (netplay_session* s : sessions)
            netplay_tick(s);
    }
    return done();
}

// A host and a member (one player each) in the host's room, on loopback.
struct test_room {
    netplay_session* host;
    netplay_session* member;
};
test_room make_test_room(const char* host_name, const char* member_name);
// The host starts a game with these settings; both sessions then play (the
// start is still to be taken from each).
void start_test_game(const test_room& room, const std::vector<uint8_t>& settings);

// The frame canvas of the board's picture and the texts an overlay drew on
// it, one "x y size colour text" line each.
struct test_canvas {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(288 * 224);
    frame_canvas_view view() { return frame_canvas_view{pixels.data(), 288, 0, 0}; }
};
std::vector<std::string> drawn_texts(void (*draw)(const frame_canvas_view&));
