// The lobby screens on a started board: the MULTIPLAYER menu's rows, the
// name entry, the list of rooms and the room, with sessions on loopback for
// hosting, joining and starting a game, and their drawn texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/lobby_screens.h"
#include "extended/network_game.h"
#include "extended/tests/network_test_support.h"
#include "extended/wide_picture.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

using texts = std::vector<std::string>;

// Matches the whole line, its position and colour fields included. In the expected texts below,
// 1000003 marks the highlighted row and 1000006 an ordinary one.
bool drawn(const texts& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A centred text: its line with any x.
bool drawn_centred(const texts& lines, const std::string& rest)
{
    // The line must end in `rest`, and its first space must stand directly before it, so that just
    // one field, the x, is left open. For "100 160 1 1000003 HOST GONE" that space is at index 3.
    // The size test comes first because the subtraction would wrap on a shorter line.
    for (const std::string& line : lines)
        if (line.size() > rest.size() && line.compare(line.size() - rest.size(), rest.size(), rest) == 0 &&
            line.find(' ') == line.size() - rest.size() - 1)
            return true;
    return false;
}

// Runs the lobby against real sessions in one process. The session under test belongs to the
// global network_game, the other machines are the sessions in `peers`, and nothing moves unless a
// test ticks it, which lobby_frames_until() does for both sides.
struct lobby_test : testing::Test {
    std::vector<netplay_session*> peers;
    // The port chosen for this test's sessions, kept so that a test can occupy it itself.
    uint16_t port = 0;

    // The board must be up before the work RAM writes. Setting the sound ring's two pointers to
    // the same place empties it, so a test reads only sounds queued after this point.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start_network_board());
        port = choose_network_port();
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        open_multiplayer_menu();
    }
    // Destroys the sessions before the record that points to them is reset. The list is cleared
    // because a test may call this itself and have it run again at its end, when the old pointers
    // must not be destroyed twice. The lobby's own session may be null here.
    void TearDown() override
    {
        for (netplay_session* s : peers)
            netplay_destroy(s);
        peers.clear();
        netplay_destroy(network_game.session);
        network_game = network_game_record{};
    }
    // The cursor is written after the state, so it stands whatever the change of state did to it.
    static void at(int32_t state, int32_t cursor)
    {
        set_front_end_state(state);
        front_end.cursor = cursor;
    }
    // The session belongs to the fixture, which destroys it in TearDown; a test must not destroy
    // it itself.
    netplay_session* peer(const char* name)
    {
        netplay_session* s = netplay_create(network_test_config(), name, 1);
        EXPECT_NE(s, nullptr);
        peers.push_back(s);
        return s;
    }
    // Lobby frames (with the peers' ticks) until `done` holds.
    template <typename F> bool lobby_frames_until(F done, int frames = 400)
    {
        // The peers tick first, then the lobby runs a frame without input, which also moves its
        // own session along. The last call of done() counts a condition met in the final frame,
        // and the frame limit turns a lost connection into a failure instead of an endless loop.
        for (int k = 0; k < frames && !done(); ++k) {
            for (netplay_session* s : peers)
                netplay_tick(s);
            handle_lobby_input(0);
        }
        return done();
    }
    // A room of `name` as the list holds it.
    static room_entry room(const char* name, uint32_t players, uint8_t playing)
    {
        // The id and the endpoint's port come from the player count: 4 players give id 0x704 and
        // port 40004. Rooms used together therefore need different counts to be different rooms.
        room_entry r{};
        r.room_id = 0x700 + players;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        r.member_count = players;
        r.player_count = players;
        r.playing = playing;
        r.host_endpoint = make_endpoint(loopback_address, uint16_t(40000 + players));
        return r;
    }
    // The browsing session's list set to these rooms (as if heard just now).
    static void heard_rooms(std::initializer_list<room_entry> rooms)
    {
        // Needs a lobby session that is already open. The rooms carry the session's current tick,
        // so they count as just heard and are not dropped as old in the frames that follow.
        netplay_session* s = network_game.session;
        s->room_count = 0;
        for (const room_entry& r : rooms)
            s->rooms[s->room_count++] = room_record{r, s->tick};
    }
};

TEST_F(lobby_test, the_multiplayer_menu_rows)
{
    // The menu has four rows that wrap: up from 0 gives 3. name_cursor is the row that asked for
    // the name, 0 or 1, and -1 when the name entry was opened for itself. The old status text goes
    // when the cursor moves or a row is chosen, and stays on a key without effect or on the way
    // back.
    struct {
        const char* name; // the name setting
        int32_t cursor, flags;
        int32_t state, new_cursor, name_cursor;
        bool status_kept;
    } table[] = {
        {"", 0, menu_down, state_multiplayer, 1, -1, false},
        {"", 0, menu_up, state_multiplayer, 3, -1, false},
        {"", 3, menu_down, state_multiplayer, 0, -1, false},
        {"", 1, menu_left, state_multiplayer, 1, -1, true},
        {"", 3, menu_accept, state_menu, 2, -1, false},   // BACK: the main menu's MULTIPLAYER row
        {"", 1, menu_back, state_menu, 2, -1, true},
        {"", 2, menu_accept, state_multiplayer_name, 0, -1, false},
        {"A", 2, menu_press, state_multiplayer_name, 0, -1, false},
        {"", 0, menu_accept, state_multiplayer_name, 0, 0, false}, // the name comes first
        {"", 1, menu_press, state_multiplayer_name, 0, 1, false},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(std::to_string(t.cursor) + " " + std::to_string(t.flags));
        std::snprintf(settings.name, sizeof settings.name, "%s", t.name);
        at(state_multiplayer, t.cursor);
        // Both values are set again for each row, so a row shows its own effect on them and not
        // what the row before left behind.
        front_end.name_cursor = -1;
        network_game.status_text = "HOST GONE";
        handle_lobby_input(t.flags);
        EXPECT_EQ(front_end.state, t.state);
        EXPECT_EQ(front_end.cursor, t.new_cursor);
        EXPECT_EQ(front_end.name_cursor, t.name_cursor);
        EXPECT_EQ(network_game.status_text != nullptr, t.status_kept);
    }
    EXPECT_EQ(network_game.session, nullptr) << "no session until HOST or JOIN";
}

TEST_F(lobby_test, the_name_entry_steps_letters_and_cells)
{
    // The rows fix the order of the letters: the blank comes before A, '.' follows 9, and '-' is
    // the last, with the blank again after it. The cells wrap as well, from 0 left to 9 and from 9
    // right to 0.
    struct {
        const char* before;
        int32_t position, flags;
        const char* after;
        int32_t new_position;
    } table[] = {
        {"A         ", 0, menu_up, "B         ", 0},
        {"          ", 0, menu_down, "-         ", 0},
        {"-         ", 0, menu_up, "          ", 0},
        {"A         ", 0, menu_down, "          ", 0},
        {"9         ", 0, menu_up, ".         ", 0},
        {"a         ", 0, menu_up, "A         ", 0},  // outside the alphabet: a blank
        {"C         ", 0, menu_up | menu_down, "D         ", 0},  // up wins
        {"AB        ", 1, menu_up, "AC        ", 1},
        {"          ", 0, menu_left, "          ", 9},
        {"          ", 9, menu_right, "          ", 0},
        {"          ", 4, menu_left | menu_right, "          ", 3},  // left wins
    };
    for (const auto& t : table) {
        SCOPED_TRACE(std::string(t.before) + " " + std::to_string(t.flags));
        open_name_entry(-1);
        // Copies 11 bytes, the ten cells and the closing zero, over what open_name_entry() filled
        // in. The entry has to be opened first or it would overwrite this text.
        std::memcpy(network_game.name_edit, t.before, 11);
        network_game.name_position = t.position;
        clear_queues();
        handle_lobby_input(t.flags);
        EXPECT_STREQ(network_game.name_edit, t.after);
        EXPECT_EQ(network_game.name_position, t.new_position);
        EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{37});
        EXPECT_EQ(front_end.state, state_multiplayer_name);
    }
}

TEST_F(lobby_test, accepting_or_leaving_the_name_entry)
{
    // The accepting rows are all opened with -1, because accepting an entry opened from HOST or
    // JOIN goes on to the room or the list instead of back to the menu. Leaving returns to the row
    // it came from, or to row 2 for -1. Trailing blanks are cut, so "AB" is stored without its
    // eight blanks.
    struct {
        const char* name;  // set before
        const char* entry;
        int32_t opened_from, flags;
        const char* name_after;
        int32_t cursor;
        bool dirty;
    } table[] = {
        {"", "          ", -1, menu_accept, "PLAYER", 2, true},
        {"OLD", "          ", -1, menu_accept, "OLD", 2, false},  // an all-blank entry keeps the name
        {"OLD", "AB        ", -1, menu_press, "AB", 2, true},
        {"OLD", "ABCDEFGHIJ", -1, menu_accept, "ABCDEFGHIJ", 2, true},
        {"OLD", "AB        ", -1, menu_back, "OLD", 2, false},
        {"OLD", "AB        ", 1, menu_back, "OLD", 1, false},
        {"", "AB        ", 0, menu_back, "", 0, false},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(std::string(t.entry) + " " + std::to_string(t.flags));
        std::snprintf(settings.name, sizeof settings.name, "%s", t.name);
        // Cleared for each row so that the flag tells whether this entry changed the name. Keeping
        // "OLD" after a blank entry must not ask for the settings to be saved.
        settings.settings_dirty = 0;
        open_name_entry(t.opened_from);
        std::memcpy(network_game.name_edit, t.entry, 11);
        handle_lobby_input(t.flags);
        EXPECT_STREQ(settings.name, t.name_after);
        EXPECT_EQ(settings.settings_dirty != 0, t.dirty);
        EXPECT_EQ(front_end.state, state_multiplayer);
        EXPECT_EQ(front_end.cursor, t.cursor);
        EXPECT_EQ(front_end.name_cursor, -1);
    }
}

TEST_F(lobby_test, host_without_a_name_asks_for_it_then_opens_a_room_that_starts_with_two)
{
    // HOST is row 0. The name entry remembers that row, which is why accepting the name later
    // opens the room at once, without a second press on HOST.
    at(state_multiplayer, 0);
    handle_lobby_input(menu_accept);
    ASSERT_EQ(front_end.state, state_multiplayer_name);
    texts entry = drawn_texts(draw_lobby_screen);
    ASSERT_FALSE(entry.empty());
    EXPECT_NE(entry[0].find("YOUR NAME"), std::string::npos) << entry[0];
    // The text drawn here is a single blank, the content of the first cell, so the line ends in
    // two spaces: the separator and the blank itself.
    EXPECT_TRUE(drawn(entry, "68 90 1 1000003  ")) << "the first cell highlighted";
    handle_lobby_input(menu_accept); // ten blanks
    EXPECT_STREQ(settings.name, "PLAYER");
    ASSERT_EQ(front_end.state, state_multiplayer_room);
    ASSERT_NE(network_game.session, nullptr);
    EXPECT_TRUE(netplay_is_host(network_game.session));
    EXPECT_STREQ(network_game.session->name, "PLAYER");

    // Alone: START does nothing.
    texts alone = drawn_texts(draw_lobby_screen);
    EXPECT_TRUE(drawn(alone, "40 146 1 1000003 START: 2 OR MORE"));
    EXPECT_TRUE(drawn(alone, "40 76 1 1000006 1P PLAYER     HOST YOU"));
    EXPECT_FALSE(can_start_network_game());
    // Accepting while alone must leave both the session and the screen as they are; the note on
    // the START row tells the player why.
    handle_lobby_input(menu_accept);
    EXPECT_EQ(netplay_state(network_game.session), netplay_in_room);
    EXPECT_EQ(front_end.state, state_multiplayer_room);

    // A member joins.
    netplay_session* member = peer("GUEST");
    netplay_browse(member);
    room_entry rooms[netplay_max_rooms];
    // The guest hears of the room only while both sides run, so the wait ticks the guest and runs
    // the host's lobby frames in turn.
    ASSERT_TRUE(lobby_frames_until([&] { return netplay_rooms(member, rooms) > 0; }));
    EXPECT_STREQ(rooms[0].name, "PLAYER");
    ASSERT_TRUE(netplay_join(member, &rooms[0]));
    ASSERT_TRUE(lobby_frames_until([&] { return count_room_members() == 2; }));
    EXPECT_TRUE(can_start_network_game());
    texts two = drawn_texts(draw_lobby_screen);
    EXPECT_TRUE(drawn(two, "40 146 1 1000003 START"));
    EXPECT_TRUE(drawn(two, "40 90 1 1000006 2P GUEST     "));
    EXPECT_TRUE(drawn(two, "40 160 1 1000006 LEAVE"));

    // START: the eight game settings reach the member.
    settings.difficulty = 5;
    settings.lives = 2;
    settings.continues = 10;
    settings.coins = 1;
    settings.wide = 2;
    settings.demo_sound = 0;
    settings.screen = 1;
    settings.sound = 1;
    handle_lobby_input(menu_accept);
    uint8_t got[netplay_max_settings];
    // The slot starts at 9, which no player can have, so the check for 1 proves that the call
    // wrote it.
    uint32_t length = 0, slot = 9;
    ASSERT_TRUE(tick_until({member}, 200, [&] { return netplay_take_start_settings(member, got, &length, &slot); }));
    ASSERT_EQ(length, 8u);
    // The byte order is difficulty, lives, continues, coins, wide, demo sound, screen, sound. Both
    // sides must agree on it, so a setting moved or inserted here changes what a member plays
    // with.
    EXPECT_EQ(std::vector<uint8_t>(got, got + 8), (std::vector<uint8_t>{5, 2, 10, 1, 2, 0, 1, 1}));
    EXPECT_EQ(slot, 1u);
    // The host takes its own start in the next lobby frame, through the same pending record as a
    // member. It gets slot 0, the guest slot 1.
    handle_lobby_input(0);
    EXPECT_EQ(network_game.start_pending, 1);
    EXPECT_EQ(network_game.start_settings_length, 8u);
    EXPECT_EQ(network_game.first_player_slot, 0u);
    // While the start is pending the room takes no input.
    handle_lobby_input(menu_back);
    EXPECT_EQ(front_end.state, state_multiplayer_room);
}

TEST_F(lobby_test, the_wide_mode_sent_is_the_one_in_force)
{
    // Modes 0 and 3 are sent as they are and the automatic mode is ignored, as in the row 0 with
    // 2. Setting 4 is replaced by the automatic mode in force, so a member never receives the 4
    // itself.
    struct {
        int32_t wide, auto_mode;
        uint8_t sent;
    } table[] = {{0, 2, 0}, {3, 1, 3}, {4, 2, 2}, {4, 0, 0}};
    for (const auto& t : table) {
        SCOPED_TRACE(t.wide);
        // A started room takes no more input, so each row needs a new board and new sessions. The
        // fixture's own end and start are run by hand for that.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        std::snprintf(settings.name, sizeof settings.name, "HOSTER");
        // Opens the session for row 0, HOST, directly; the name is already set, so no entry comes
        // in between.
        open_lobby_session(0);
        netplay_session* member = peer("GUEST");
        netplay_browse(member);
        room_entry rooms[netplay_max_rooms];
        ASSERT_TRUE(lobby_frames_until([&] { return netplay_rooms(member, rooms) > 0; }));
        ASSERT_TRUE(netplay_join(member, &rooms[0]));
        ASSERT_TRUE(lobby_frames_until([&] { return count_room_members() == 2; }));
        settings.wide = t.wide;
        set_auto_wide_mode(t.auto_mode);
        handle_lobby_input(menu_accept);
        uint8_t got[netplay_max_settings];
        uint32_t length = 0;
        ASSERT_TRUE(
            tick_until({member}, 200, [&] { return netplay_take_start_settings(member, got, &length, nullptr); }));
        // Byte 4 is the wide mode in the order of the start settings.
        EXPECT_EQ(got[4], t.sent);
    }
}

TEST_F(lobby_test, a_member_joins_from_the_list_and_sees_the_host_start_blink)
{
    // The roles are turned round here: the peer hosts, and the lobby under test is the member.
    netplay_session* host = peer("RANCH");
    netplay_host(host);
    std::snprintf(settings.name, sizeof settings.name, "RIDER");
    at(state_multiplayer, 1);
    handle_lobby_input(menu_accept);
    ASSERT_EQ(front_end.state, state_multiplayer_join);
    EXPECT_TRUE(drawn(drawn_texts(draw_lobby_screen), "40 76 1 1000003 BACK"));
    ASSERT_TRUE(lobby_frames_until([] { return count_rooms() == 1; }));
    // Until a room was heard the list had BACK as its one row. The cursor is put on row 0 by hand,
    // where the room now stands, before accepting.
    front_end.cursor = 0;
    texts list = drawn_texts(draw_lobby_screen);
    EXPECT_TRUE(drawn(list, "40 76 1 1000003 RANCH      1 OF 4")) << testing::PrintToString(list);
    EXPECT_TRUE(drawn(list, "40 90 1 1000006 BACK"));
    handle_lobby_input(menu_accept);
    ASSERT_EQ(front_end.state, state_multiplayer_room);
    ASSERT_TRUE(lobby_frames_until([] { return netplay_state(network_game.session) == netplay_in_room; }));

    // The member's room: LEAVE always highlighted, the note blinking.
    struct {
        // The note follows lobby_frames in spans of 32: shown for 0-31, hidden for 32-63, shown
        // again from 64. The values sit on both sides of each change.
        uint32_t frames;
        bool shown;
    } blink[] = {{0, true}, {31, true}, {32, false}, {63, false}, {64, true}, {95, true}, {96, false}};
    for (const auto& b : blink) {
        SCOPED_TRACE(b.frames);
        network_game.lobby_frames = b.frames;
        texts room = drawn_texts(draw_lobby_screen);
        EXPECT_TRUE(drawn_centred(room, "40 2 1000004 ROOM"));
        EXPECT_TRUE(drawn(room, "40 160 1 1000003 LEAVE"));
        EXPECT_TRUE(drawn(room, "40 90 1 1000006 2P RIDER      YOU"));
        EXPECT_EQ(drawn_centred(room, "146 1 1000005 THE HOST STARTS"), b.shown);
    }
    // The host's leave takes the member back to the menu with its message.
    netplay_leave(host);
    // Leaving has to travel to the member first, so the lobby runs until it drops back by itself,
    // without any input.
    ASSERT_TRUE(lobby_frames_until([] { return front_end.state == state_multiplayer; }));
    EXPECT_EQ(front_end.cursor, 0);
    EXPECT_STREQ(network_game.status_text, "HOST GONE");
    EXPECT_TRUE(drawn_centred(drawn_texts(draw_lobby_screen), "160 1 1000003 HOST GONE"));
}

TEST_F(lobby_test, three_rooms_cycle_four_rows_and_a_shorter_list_pulls_the_cursor_up)
{
    std::snprintf(settings.name, sizeof settings.name, "LOOKER");
    open_lobby_session(1);
    ASSERT_EQ(front_end.state, state_multiplayer_join);
    heard_rooms({room("NORTH", 1, 0), room("FULL", 4, 0), room("BUSY", 2, 1)});
    struct {
        // Three rooms and BACK make rows 0 to 3: down from 3 gives 0 and up from 0 gives 3. The
        // moves end on row 2, which is why BUSY is the highlighted row in the texts below.
        int32_t flags, cursor;
    } moves[] = {{menu_down, 1}, {menu_down, 2}, {menu_down, 3}, {menu_down, 0}, {menu_up, 3}, {menu_up, 2}};
    for (const auto& m : moves) {
        handle_lobby_input(m.flags);
        EXPECT_EQ(front_end.cursor, m.cursor);
    }
    texts list = drawn_texts(draw_lobby_screen);
    EXPECT_TRUE(drawn(list, "40 76 1 1000006 NORTH      1 OF 4"));
    EXPECT_TRUE(drawn(list, "40 90 1 1000006 FULL       4 OF 4"));
    EXPECT_TRUE(drawn(list, "40 104 1 1000003 BUSY       2 OF 4 PLAYING"));
    EXPECT_TRUE(drawn(list, "40 118 1 1000006 BACK"));
    // A playing room and a full room cannot be chosen.
    for (int32_t row : {2, 1}) {
        front_end.cursor = row;
        handle_lobby_input(menu_accept);
        EXPECT_EQ(front_end.state, state_multiplayer_join);
        EXPECT_EQ(netplay_state(network_game.session), netplay_browsing);
    }
    // The list shrinks under the cursor.
    front_end.cursor = 3;
    heard_rooms({room("NORTH", 1, 0)});
    // A frame without input is enough to pull the cursor in. With one room the rows are 0 and 1,
    // so the old 3 becomes 1 before anything can be drawn or chosen with it.
    handle_lobby_input(0);
    EXPECT_EQ(front_end.cursor, 1) << "on BACK, the last row";
    handle_lobby_input(menu_down);
    EXPECT_EQ(front_end.cursor, 0);
    // No rooms: LOOKING FOR ROOMS blinks.
    heard_rooms({});
    for (uint32_t frames : {0u, 32u}) {
        network_game.lobby_frames = frames;
        EXPECT_EQ(drawn_centred(drawn_texts(draw_lobby_screen), "118 1 1000005 LOOKING FOR ROOMS"), frames == 0);
    }
    handle_lobby_input(menu_back);
    EXPECT_EQ(front_end.state, state_multiplayer);
    EXPECT_EQ(front_end.cursor, 1);
    // Leaving the list ends the browsing but keeps the session, now idle.
    EXPECT_EQ(netplay_state(network_game.session), netplay_idle);
}

TEST_F(lobby_test, no_socket_is_no_network_in_the_multiplayer_menu)
{
    // The browsing port taken by a socket that shares it with nobody.
    udp_socket holder = open_udp_socket(port, false);
    ASSERT_NE(holder, invalid_udp_socket);
    std::snprintf(settings.name, sizeof settings.name, "LOOKER");
    at(state_multiplayer, 1);
    handle_lobby_input(menu_accept);
    close_udp_socket(holder);
    EXPECT_EQ(front_end.state, state_multiplayer);
    EXPECT_EQ(front_end.cursor, 1);
    EXPECT_STREQ(network_game.status_text, "NO NETWORK");
    EXPECT_TRUE(drawn_centred(drawn_texts(draw_lobby_screen), "160 1 1000003 NO NETWORK"));
    // A new name destroys the idle session, so that the next carries it.
    netplay_session* before = network_game.session;
    // The failed attempt leaves an idle session behind, made with the name LOOKER. A session gets
    // its name when it is created, so keeping it would show the old name to other players.
    ASSERT_NE(before, nullptr);
    open_name_entry(-1);
    std::memcpy(network_game.name_edit, "NEWNAME   ", 11);
    handle_lobby_input(menu_accept);
    EXPECT_EQ(network_game.session, nullptr);
    EXPECT_STREQ(settings.name, "NEWNAME");
}

// Every send refused as by a network that has no route (loopback down).
bool unreachable_send(udp_socket, uint64_t, const uint8_t*, size_t)
{
    // The caller reports the reason from errno, so the refusal has to set it as a real failed send
    // does.
    errno = ENETUNREACH;
    return false;
}

TEST_F(lobby_test, host_without_a_usable_network_is_no_network_with_its_reason_in_the_log)
{
    std::snprintf(settings.name, sizeof settings.name, "HOSTER");
    at(state_multiplayer, 0);
    // The hook must be in place before HOST is chosen, and it is removed right after that one
    // frame so that later sends work again. The log is captured over the same stretch only.
    netplay_send_hook = unreachable_send;
    testing::internal::CaptureStderr();
    handle_lobby_input(menu_accept);
    std::string log = testing::internal::GetCapturedStderr();
    netplay_send_hook = nullptr;
    EXPECT_EQ(front_end.state, state_multiplayer);
    EXPECT_EQ(front_end.cursor, 0);
    EXPECT_EQ(netplay_state(network_game.session), netplay_idle);
    EXPECT_STREQ(network_game.status_text, "NO NETWORK");
    EXPECT_TRUE(drawn_centred(drawn_texts(draw_lobby_screen), "160 1 1000003 NO NETWORK"));
    // Compares the complete output, so a second message or a repeated one fails too. The reason
    // comes from strerror() here as well, because its wording differs between platforms.
    EXPECT_EQ(log, std::string("MULTIPLAYER: HOST: the room cannot be opened: ") + std::strerror(ENETUNREACH) + "\n");
    // With the network back, HOST opens the room.
    handle_lobby_input(menu_accept);
    EXPECT_EQ(front_end.state, state_multiplayer_room);
    EXPECT_TRUE(netplay_is_host(network_game.session));
}

// Under each of the name's ten cells a bar of 12 by 2 pixels: the plain
// 0xFFD840 under the letter being edited, 0x8080A0 under the others.
TEST_F(lobby_test, the_name_entry_s_bars_mark_the_cell_being_edited)
{
    // The first, a middle and the last cell: enough to catch a highlight that is off by one at
    // either end.
    for (int32_t position : {0, 4, 9}) {
        SCOPED_TRACE("editing cell " + std::to_string(position));
        open_name_entry(-1);
        network_game.name_position = position;
        test_canvas canvas;
        draw_lobby_screen(canvas.view());
        // The canvas is one row after another, 288 pixels wide, so pixel (x, y) is at y * 288 + x.
        auto at = [&](int x, int y) { return canvas.pixels[size_t(y) * 288 + size_t(x)]; };
        for (int i = 0; i < 10; ++i) {
            // Cells are 16 pixels apart and bars 12 wide, which leaves a gap of 4. For cell 4 the
            // bar runs from x 130 to 141, and the checks at 129 and 142 must not find its colour.
            int x = 66 + 16 * i;
            uint32_t bar = i == position ? 0xFFD840u : 0x8080A0u;
            for (int y : {101, 102}) {
                EXPECT_EQ(at(x, y), bar) << "cell " << i << " y " << y;
                EXPECT_EQ(at(x + 11, y), bar) << "cell " << i << " y " << y;
                EXPECT_NE(at(x + 12, y), bar) << "cell " << i << ": 12 wide";
                EXPECT_NE(at(x - 1, y), bar) << "cell " << i;
            }
            // The rows just above and below the bar, 100 and 103, must differ from it, which fixes
            // its height at rows 101 and 102.
            EXPECT_NE(at(x, 100), bar) << "cell " << i << ": 2 high";
            EXPECT_NE(at(x, 103), bar) << "cell " << i << ": 2 high";
        }
    }
}

} // namespace
