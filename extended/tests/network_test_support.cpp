/*
 * Takes a test from loading the program to two sessions playing each other inside one process. The
 * program, its tables and the board come first, then the menus' records get their starting values.
 * The port pair goes into the environment and must be chosen before a room is made, because the
 * sessions' configuration is read at that moment. From there both sessions are ticked in turn
 * until the awaited state shows, within 400 rounds a step.
 */
#include "extended/tests/network_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/network_game.h"
#include "extended/tests/row_colours.h"
#include "runtime/src/game_program/program_tables.h"
#include "tests/support/board_fixture.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/test_files.h"

// A failed ASSERT leaves only this function, so the calling test runs on with a half-started board
// unless it checks for fatal failures.
void start_network_board()
{
    ASSERT_EQ(load_program(base_program()), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    give_rows_their_colours();
    front_end = initial_front_end;
    front_end.settings_pushed = 1;
    settings = default_settings;
    settings.difficulty = 3;
    settings.lives = 3;
    network_game = network_game_record{};
}

uint16_t choose_network_port()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        udp_socket first = open_udp_socket(0, false);
        uint16_t port = socket_port(first);
        udp_socket second =
            port != 0 && port < 65534 ? open_udp_socket(uint16_t(port + 1), false) : invalid_udp_socket;
        // Both sockets were open together, which shows the pair free at one moment. They are
        // closed before the return so that the sessions can bind the ports.
        close_udp_socket(first);
        close_udp_socket(second);
        if (second != invalid_udp_socket) {
            setenv("DUSTMOOR_NETPLAY_PORT", std::to_string(port).c_str(), 1);
            return port;
        }
    }
    ADD_FAILURE() << "no free pair of ports";
    return 0;
}

netplay_config network_test_config() { return network_config(); }

test_room make_test_room(const char* host_name, const char* member_name)
{
    netplay_config config = network_test_config();
    test_room room{netplay_create(config, host_name, 1), netplay_create(config, member_name, 1)};
    EXPECT_TRUE(room.host && room.member) << "sessions on loopback";
    if (!room.host || !room.member)
        return room;
    netplay_host(room.host);
    netplay_browse(room.member);
    room_entry rooms[netplay_max_rooms];
    EXPECT_TRUE(tick_until({room.host, room.member}, 400, [&] { return netplay_rooms(room.member, rooms) > 0; }));
    netplay_join(room.member, &rooms[0]);
    member_entry members[netplay_max_members];
    // The member's state and the host's count may change on different ticks, so both are awaited.
    EXPECT_TRUE(tick_until({room.host, room.member}, 400, [&] {
        return netplay_state(room.member) == netplay_in_room && netplay_members(room.host, members) == 2;
    }));
    return room;
}

void start_test_game(const test_room& room, const std::vector<uint8_t>& bytes)
{
    EXPECT_TRUE(netplay_start_game(room.host, bytes.data(), uint32_t(bytes.size())));
    EXPECT_TRUE(tick_until({room.host, room.member}, 400, [&] { return netplay_state(room.member) == netplay_playing; }));
}

std::vector<std::string> drawn_texts(void (*draw)(const frame_canvas_view&))
{
    test_canvas canvas;
    start_overlay_text_log();
    draw(canvas.view());
    return lines_of(take_overlay_text_log());
}
