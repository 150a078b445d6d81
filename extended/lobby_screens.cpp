// The lobby screens over the game's dimmed picture: the MULTIPLAYER menu,
// the name entry, the list of rooms and the room with its members. Each
// lobby frame ticks the session, shows its messages and notes a game start,
// which the network game takes over at the end of the frame.
#include "extended/lobby_screens.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "dustmoor/flow/sound_queue.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/network_game.h"
#include "extended/overlay.h"

// 39 characters and the closing zero that strchr needs. The space is at index 0, where an empty
// cell also starts.
const char lobby_name_alphabet[40] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";

namespace {

// The closing zero is left out; a change to the alphabet must change this too, or step_letter
// would skip characters or land on the zero.
constexpr int alphabet_size = 39;
// One less than the size of settings.name, which leaves room for the closing zero.
constexpr int name_cells = 10;
constexpr uint8_t letter_sound = 37;
constexpr int32_t accept_flags = menu_accept | menu_press;

bool name_set() { return settings.name[0] != 0; }

const char* device_name() { return name_set() ? settings.name : "PLAYER"; }

void leave_session()
{
    if (network_game.session)
        netplay_leave(network_game.session);
}

// % keeps the sign of the left side, so the count is added and reduced again: -1 of 39 becomes 38.
// The count must be above 0.
int32_t wrapped(int32_t value, int32_t count) { return ((value % count) + count) % count; }

void multiplayer_menu(int32_t flags)
{
    if (flags & (menu_up | menu_down | accept_flags))
        network_game.status_text = nullptr;
    bool accepted = (flags & accept_flags) != 0;
    // BACK is tested before the cursor moves. The session is left but its pointer is kept, so
    // open_lobby_session can use it again.
    if ((flags & menu_back) || (accepted && front_end.cursor == 3)) {
        leave_session();
        set_front_end_state(state_menu, 2);
        return;
    }
    if (flags & menu_up)
        front_end.cursor = wrapped(front_end.cursor + 3, 4);
    if (flags & menu_down)
        front_end.cursor = wrapped(front_end.cursor + 1, 4);
    if (!accepted)
        return;
    // The row is read after the move, so an accept in the same frame as up or down acts on the new
    // row.
    int row = front_end.cursor;
    if (row == 0 || row == 1) {
        // Hosting and joining need a name; the name entry is given the row so that it can go on
        // there once a name is stored.
        if (name_set())
            open_lobby_session(row);
        else
            open_name_entry(row);
    } else if (row == 2) {
        open_name_entry(-1);
    } else {
        // Reached when a move in this same frame brought the cursor to BACK, after the test above
        // had passed.
        leave_session();
        set_front_end_state(state_menu, 2);
    }
}

void step_letter(int step)
{
    char& c = network_game.name_edit[network_game.name_position];
    // strchr would find the closing zero for an empty cell and give index 39, so that case is kept
    // apart. A step of -1 from a space gives 38, the hyphen.
    const char* at = c ? std::strchr(lobby_name_alphabet, c) : nullptr;
    int index = at ? int(at - lobby_name_alphabet) : 0;
    c = lobby_name_alphabet[wrapped(index + step, alphabet_size)];
}

void room_list(int32_t flags)
{
    netplay_session* session = network_game.session;
    // Browsing can end without any input here; the player then returns to the JOIN row.
    if (!session || netplay_state(session) != netplay_browsing) {
        set_front_end_state(state_multiplayer, 1);
        return;
    }
    room_entry rooms[netplay_max_rooms];
    int32_t n = int32_t(netplay_rooms(session, rooms));
    // The list is read anew each frame and may have become shorter. Row n is BACK, so a cursor
    // past the end lands there and not on a room.
    if (front_end.cursor > n)
        front_end.cursor = n;
    if (front_end.cursor < 0)
        front_end.cursor = 0;
    // There are n + 1 rows with BACK, so the count is at least 1 even with no rooms, and wrapped
    // never divides by 0.
    if (flags & menu_up)
        front_end.cursor = wrapped(front_end.cursor + n, n + 1);
    if (flags & menu_down)
        front_end.cursor = wrapped(front_end.cursor + 1, n + 1);
    bool accepted = (flags & accept_flags) != 0;
    if ((flags & menu_back) || (accepted && front_end.cursor == n)) {
        netplay_leave(session);
        set_front_end_state(state_multiplayer, 1);
        return;
    }
    if (!accepted)
        return;
    // The cursor is below n here, since BACK has already returned, so only filled entries are
    // read.
    const room_entry& room = rooms[front_end.cursor];
    // Rooms that are playing or already have four players stay in the list but cannot be chosen.
    if (room.playing || room.player_count > 3)
        return;
    network_game.status_text = nullptr;
    if (netplay_join(session, &room))
        set_front_end_state(state_multiplayer_room, 0);
}

void send_game_start()
{
    // The first attract frame has made the game's own difficulty and lives
    // numbers before any menu frame could run.
    assert(front_end.settings_pushed);
    // The position of each byte is its meaning to whoever reads the start settings, so the order
    // must stay the same at both ends. A difficulty or lives value of -1 would go out as 255. The
    // wide mode sent is the one in force, not the menu's setting.
    uint8_t bytes[network_settings_length] = {
        uint8_t(settings.difficulty),
        uint8_t(settings.lives),
        uint8_t(settings.continues),
        uint8_t(settings.coins),
        uint8_t(current_wide_mode()),
        uint8_t(settings.demo_sound ? 1 : 0),
        uint8_t(settings.screen ? 1 : 0),
        uint8_t(settings.sound ? 1 : 0),
    };
    // No screen changes here; handle_lobby_input notes the start when the session hands over the
    // start settings.
    netplay_start_game(network_game.session, bytes, network_settings_length);
}

void room_screen(int32_t flags)
{
    // Once a start is noted, input is ignored, so nobody can leave between the start and the
    // network game taking over.
    if (network_game.start_pending)
        return;
    netplay_session* session = network_game.session;
    uint8_t state = netplay_state(session);
    // Joining is accepted as well, because room_list opens this screen before the join has
    // finished.
    if (state != netplay_in_room && state != netplay_joining) {
        set_front_end_state(state_multiplayer, 0);
        return;
    }
    // The host has START and LEAVE, a guest only LEAVE, so LEAVE is the last row for both.
    int32_t rows = netplay_is_host(session) ? 2 : 1;
    if (front_end.cursor >= rows || front_end.cursor < 0)
        front_end.cursor = 0;
    if (flags & menu_up)
        front_end.cursor = wrapped(front_end.cursor + rows - 1, rows);
    if (flags & menu_down)
        front_end.cursor = wrapped(front_end.cursor + 1, rows);
    bool accepted = (flags & accept_flags) != 0;
    if ((flags & menu_back) || (accepted && front_end.cursor == rows - 1)) {
        netplay_leave(session);
        set_front_end_state(state_multiplayer, 0);
        return;
    }
    // Checked at the moment of the press, since members may have left; the host alone has two
    // rows.
    if (accepted && rows == 2 && front_end.cursor == 0 && can_start_network_game())
        send_game_start();
}

// ---- Drawing ----

void draw_title(const frame_canvas_view& canvas, const char* title)
{
    draw_text_centred(canvas, 40, 2, colour_title, title);
}

int row_y(int row) { return 76 + 14 * row; }

void draw_row(const frame_canvas_view& canvas, int y, bool highlighted, const char* text)
{
    draw_text(canvas, 40, y, 1, row_colour(highlighted), text);
}

void draw_status(const frame_canvas_view& canvas, int y)
{
    if (network_game.status_text)
        draw_text_centred(canvas, y, 1, colour_highlighted, network_game.status_text);
}

// Shown for 32 lobby frames, then hidden for 32.
bool blink_shown() { return (network_game.lobby_frames & 0x20) == 0; }

void draw_multiplayer_menu(const frame_canvas_view& canvas)
{
    draw_title(canvas, "MULTIPLAYER");
    const char* rows[4] = {"HOST", "JOIN", "NAME", "BACK"};
    const int ys[4] = {76, 90, 104, 132};
    for (int k = 0; k < 4; ++k)
        draw_row(canvas, ys[k], front_end.cursor == k, rows[k]);
    const char* name = device_name();
    // Subtracting the text width ends the name at x 248 whatever its length, on the line of the
    // NAME row.
    draw_text(canvas, 248 - text_width(name, 1), 104, 1, colour_value, name);
    draw_status(canvas, 160);
}

void draw_name_entry(const frame_canvas_view& canvas)
{
    // A name cursor of 0 or more means that hosting or joining is waiting for this name.
    draw_title(canvas, front_end.name_cursor >= 0 ? "YOUR NAME" : "NAME");
    for (int i = 0; i < name_cells; ++i) {
        // Ten cells, 16 apart and 12 wide, run from 66 to 222, which leaves 66 on each side of the
        // 288-wide picture.
        int x = 66 + 16 * i;
        bool at = network_game.name_position == i;
        char cell[2] = {network_game.name_edit[i], 0};
        draw_text(canvas, x + 2, 90, 1, row_colour(at), cell);
        fill_rect(canvas, x, 101, 12, 2, at ? 0xFFD840 : 0x8080A0);
    }
    draw_text_centred(canvas, 132, 1, colour_value, "UP DOWN: LETTER  ACCEPT: OK");
}

void draw_room_list(const frame_canvas_view& canvas)
{
    draw_title(canvas, "JOIN");
    room_entry rooms[netplay_max_rooms];
    uint32_t n = netplay_rooms(network_game.session, rooms);
    for (uint32_t k = 0; k < n; ++k) {
        char text[40];
        std::snprintf(text, sizeof text, "%-10s %u OF %d%s", rooms[k].name, unsigned(rooms[k].player_count), 4,
                      rooms[k].playing ? " PLAYING" : "");
        draw_row(canvas, row_y(int(k)), front_end.cursor == int32_t(k), text);
    }
    // BACK follows the last room as row n, the same number room_list gives it.
    draw_row(canvas, row_y(int(n)), front_end.cursor == int32_t(n), "BACK");
    if (n == 0 && blink_shown())
        draw_text_centred(canvas, 118, 1, colour_value, "LOOKING FOR ROOMS");
}

} // namespace

void open_multiplayer_menu() { set_front_end_state(state_multiplayer, 0); }

void open_lobby_session(int row)
{
    network_game_record& g = network_game;
    g.status_text = nullptr;
    // A session is created once and kept for later visits; only a missing one is made here, with
    // the name as it is now.
    if (!g.session) {
        g.session = netplay_create(network_config(), device_name(), 1);
        if (!g.session)
            g.status_text = netplay_text_no_network;
    }
    if (row == 1) {
        if (g.session) {
            netplay_browse(g.session);
            g.status_text = netplay_take_message(g.session);
        }
        // The session's state decides whether the list opens; otherwise the menu returns to JOIN
        // with the message taken above.
        if (netplay_state(g.session) == netplay_browsing)
            set_front_end_state(state_multiplayer_join, 0);
        else
            set_front_end_state(state_multiplayer, 1);
        return;
    }
    if (g.session && netplay_host(g.session)) {
        set_front_end_state(state_multiplayer_room, 0);
        return;
    }
    // Hosting failed, so the session's own message explains it on the menu, with the cursor on
    // HOST.
    if (g.session)
        g.status_text = netplay_take_message(g.session);
    set_front_end_state(state_multiplayer, 0);
}

void open_name_entry(int row)
{
    // Pads the name with spaces to ten cells, so ANN is followed by seven spaces and every cell
    // holds a letter that can be stepped.
    std::snprintf(network_game.name_edit, sizeof network_game.name_edit, "%-*s", name_cells, settings.name);
    network_game.name_position = 0;
    set_front_end_state(state_multiplayer_name, 0);
    // 0 or 1 makes an accepted name go on to hosting or joining; -1 means the entry was opened
    // from the NAME row.
    front_end.name_cursor = row;
}

void handle_name_entry(int32_t flags, bool accepted)
{
    network_game_record& g = network_game;
    if (flags & menu_back) {
        // Going back drops the edit and leaves settings.name alone; the cursor returns to the row
        // that opened the entry.
        int32_t row = front_end.name_cursor;
        set_front_end_state(state_multiplayer, row >= 0 ? row : 2);
        front_end.name_cursor = -1;
        return;
    }
    if (accepted) {
        // Cuts the padding at the end only: ANN and seven spaces gives 3, while spaces before or
        // between letters stay.
        int c = name_cells;
        while (c > 0 && (g.name_edit[c - 1] == ' ' || g.name_edit[c - 1] == 0))
            --c;
        // An empty entry keeps an existing name, and without one it stores PLAYER, so a name is
        // set whichever way this ends.
        if (c > 0 || !name_set()) {
            if (c > 0)
                std::snprintf(settings.name, sizeof settings.name, "%.*s", c, g.name_edit);
            else
                std::snprintf(settings.name, sizeof settings.name, "PLAYER");
            // Only marks the change; the file is not written here.
            settings.settings_dirty = 1;
            // The next session carries the new name.
            if (g.session && netplay_state(g.session) == netplay_idle) {
                // The name is handed over when a session is created, so an idle one is dropped and
                // open_lobby_session makes another. A session that is not idle is kept as it is.
                netplay_destroy(g.session);
                g.session = nullptr;
            }
        }
        int32_t former = front_end.name_cursor;
        front_end.name_cursor = -1;
        if (former == 0 || former == 1)
            open_lobby_session(former);
        else
            set_front_end_state(state_multiplayer, 2);
        return;
    }
    if (flags & (menu_up | menu_down)) {
        step_letter((flags & menu_up) ? 1 : -1);
        push_sound_code(letter_sound);
    }
    if (flags & (menu_left | menu_right)) {
        // Left from the first cell goes to the last, and right from the last to the first.
        g.name_position = wrapped(g.name_position + ((flags & menu_left) ? -1 : 1), name_cells);
        push_sound_code(letter_sound);
    }
}

bool can_start_network_game()
{
    netplay_session* session = network_game.session;
    // The session test comes first, so the calls after it never get a null session. A host alone
    // in the room cannot start.
    return session && netplay_is_host(session) && netplay_state(session) == netplay_in_room &&
           count_room_members() > 1;
}

uint32_t count_room_members()
{
    member_entry members[netplay_max_members];
    return network_game.session ? netplay_members(network_game.session, members) : 0;
}

uint32_t count_rooms()
{
    room_entry rooms[netplay_max_rooms];
    return network_game.session ? netplay_rooms(network_game.session, rooms) : 0;
}

void handle_lobby_input(int32_t flags)
{
    network_game_record& g = network_game;
    ++g.lobby_frames;
    if (g.session) {
        // The tick comes before the message, the start and the screen, so all of them work with
        // the session as it stands this frame.
        tick_network_session(g.session);
        if (const char* message = netplay_take_message(g.session))
            g.status_text = message;
        // Sets the flag before the screens run, so room_screen already ignores this frame's input.
        if (netplay_take_start_settings(g.session, g.start_settings, &g.start_settings_length,
                                        &g.first_player_slot))
            g.start_pending = 1;
    }
    switch (front_end.state) {
    case state_multiplayer: multiplayer_menu(flags); break;
    case state_multiplayer_name: handle_name_entry(flags, (flags & accept_flags) != 0); break;
    case state_multiplayer_join: room_list(flags); break;
    case state_multiplayer_room: room_screen(flags); break;
    default: break;
    }
}

void draw_room_screen(const frame_canvas_view& canvas)
{
    netplay_session* session = network_game.session;
    draw_title(canvas, netplay_state(session) == netplay_joining ? "JOINING" : "ROOM");
    member_entry members[netplay_max_members];
    uint32_t n = session ? netplay_members(session, members) : 0;
    for (uint32_t k = 0; k < n; ++k) {
        const member_entry& m = members[k];
        char text[40];
        // Slots count from 0 and are shown from 1, so slot 2 reads 3P. The first member in the
        // list is labelled as the host.
        std::snprintf(text, sizeof text, "%uP %-10s%s%s%s", unsigned(m.first_player_slot) + 1, m.name,
                      k == 0 ? " HOST" : "", m.self ? " YOU" : "", m.in_step ? "" : " WAITING");
        draw_row(canvas, row_y(int(k)), false, text);
    }
    bool host = netplay_is_host(session);
    if (host)
        draw_row(canvas, 146, front_end.cursor == 0, can_start_network_game() ? "START" : "START: 2 OR MORE");
    else if (blink_shown())
        draw_text_centred(canvas, 146, 1, colour_value, "THE HOST STARTS");
    // A guest's only row is always highlighted; the host's is when the cursor is on 1.
    draw_row(canvas, 160, !host || front_end.cursor == 1, "LEAVE");
    draw_status(canvas, 188);
}

void draw_lobby_screen(const frame_canvas_view& canvas)
{
    // Starts left of the picture and covers both side areas: with 40 extra on each side it runs
    // from -40 for 368 pixels.
    dim_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224, 64);
    switch (front_end.state) {
    case state_multiplayer: draw_multiplayer_menu(canvas); break;
    case state_multiplayer_name: draw_name_entry(canvas); break;
    case state_multiplayer_join: draw_room_list(canvas); break;
    case state_multiplayer_room: draw_room_screen(canvas); break;
    default: break;
    }
}
