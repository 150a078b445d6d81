// The network game: every device of a room restarts its board program, takes
// the host's game settings and runs the same game, fed each frame with the
// four players' inputs that the lockstep merged; the state hash of every
// frame goes to the session, which finds a device out of step. At the end
// the device's own settings come back and the lobby's MULTIPLAYER menu opens.
#include "extended/network_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extended/front_end.h"
#include "extended/menu_picture.h"
#include "extended/netplay/netplay_holdback.h"
#include "extended/netplay/netplay_internal.h"
#include "extended/overlay.h"
#include "extended/wide_picture.h"
#include "runtime/src/board.h"

network_game_record network_game;

namespace {

// ---- Test aids: the port, the simulated loss and reordered datagrams ----

// A decimal number of the environment within lo..hi; false when the
// variable is unset or holds anything else.
bool environment_number(const char* name, unsigned long lo, unsigned long hi, unsigned long* value)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return false;
    char* end = nullptr;
    unsigned long number = std::strtoul(text, &end, 10);
    if (*end != 0 || text[0] == '-' || number < lo || number > hi) {
        std::fprintf(stderr, "MULTIPLAYER: %s=%s is not a number from %lu to %lu; it is left out\n", name, text,
                     lo, hi);
        return false;
    }
    *value = number;
    return true;
}

// Datagrams that the reordering aid holds back, each until its tick comes.
// (Zero until the aid is set up, so that it takes no room in the program.)
datagram_holdback holdback;
datagram_send_hook send_after_reorder = nullptr;

bool send_on(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length)
{
    return send_after_reorder ? send_after_reorder(socket, endpoint, bytes, length)
                              : send_datagram_now(socket, endpoint, bytes, length);
}

bool reordering_send(udp_socket socket, uint64_t endpoint, const uint8_t* bytes, size_t length)
{
    return hold_back_datagram(&holdback, socket, endpoint, bytes, length) || send_on(socket, endpoint, bytes, length);
}

void send_due_datagrams()
{
    ++holdback.tick;
    release_held_datagrams(&holdback, false, send_on);
}

void put_settings_back()
{
    const settings_record& own = network_game.saved_settings;
    settings.difficulty = own.difficulty;
    settings.lives = own.lives;
    settings.continues = own.continues;
    settings.coins = own.coins;
    settings.wide = own.wide;
    settings.demo_sound = own.demo_sound;
    settings.screen = own.screen;
    settings.sound = own.sound;
    std::memcpy(settings.auto_shoot, own.auto_shoot, sizeof settings.auto_shoot);
    settings.menu_screen = own.menu_screen;
}

// The host's game settings in force on this device (fewer than 8 bytes
// leave the device's own).
void apply_start_settings(const uint8_t* bytes, uint32_t length)
{
    if (length < network_settings_length)
        return;
    settings.difficulty = bytes[0] & 7;
    settings.lives = bytes[1] >= 1 && bytes[1] <= 9 ? bytes[1] : 3;
    settings.continues = bytes[2] <= 10 ? bytes[2] : 10;
    // The mode itself, never auto: the wide fill writes tile RAM, which the
    // state hash covers, so every device must widen alike.
    settings.wide = bytes[4] < 4 ? bytes[4] : 0;
    settings.demo_sound = bytes[5] != 0 ? 1 : 0;
    settings.screen = bytes[6] != 0 ? 1 : 0;
    settings.sound = bytes[7] != 0 ? 1 : 0;
}

} // namespace

netplay_config network_config()
{
    netplay_config config = netplay_shipped_config;
    unsigned long value = 0;
    if (environment_number("DUSTMOOR_NETPLAY_PORT", 1, 65534, &value)) {
        config.port = uint16_t(value);
        config.second_port = uint16_t(value + 1);
    }
    if (environment_number("DUSTMOOR_NETPLAY_LOSS", 0, 100, &value))
        config.simulated_loss = uint32_t(value);
    const char* reorder = std::getenv("DUSTMOOR_NETPLAY_REORDER");
    if (reorder && *reorder && std::strcmp(reorder, "0") != 0 && netplay_send_hook != reordering_send) {
        send_after_reorder = netplay_send_hook;
        netplay_send_hook = reordering_send;
        holdback.seed = 0x2545F491u;
    }
    return config;
}

void tick_network_session(netplay_session* session)
{
    if (netplay_send_hook == reordering_send)
        send_due_datagrams();
    netplay_tick(session);
}

bool multiplayer_active() { return network_game.active != 0; }

bool multiplayer_start_pending() { return network_game.start_pending != 0; }

void start_multiplayer_game()
{
    network_game.saved_settings = settings;
    network_game.start_reset_done = 0;
    network_game.slots_present = 0;
    network_game.waiting_name[0] = 0;
    network_game.start_pending = 0;
    network_game.active = 1;
    network_game.hash_pending = 0;
    network_game.lobby_return = 0;
    apply_start_settings(network_game.start_settings, network_game.start_settings_length);
    settings.coins = 0;
    settings.menu_screen = 0;
    settings.settings_dirty = 1;
    restore_code_patches();
    front_end = initial_front_end;
    set_front_end_state(state_menu);
    front_end.network_start_pending = 1;
    reset_wide_picture();
    std::fprintf(stderr, "MULTIPLAYER: the game starts, player %d\n", int(network_game.first_player_slot) + 1);
}

bool run_multiplayer_frame(uint32_t inputs, bool start)
{
    network_game_record& g = network_game;
    if (!g.active)
        return true;
    netplay_session* session = g.session;
    if (g.hash_pending) {
        netplay_put_state_hash(session, uint32_t(g.hash_frame), board_state_hash());
        g.hash_pending = 0;
    }
    tick_network_session(session);
    const char* message = netplay_take_message(session);
    if (netplay_state(session) != netplay_playing) {
        end_multiplayer_game(message ? message : netplay_text_host_gone);
        return true;
    }
    if (message && std::strcmp(message, netplay_text_out_of_step) == 0) {
        end_multiplayer_game(message);
        return true;
    }
    uint8_t own[2] = {uint8_t(inputs & 0x3F),
                      uint8_t(0x80 | (g.saved_settings.auto_shoot[0] ? 0x02 : 0) | (start ? 0x01 : 0))};
    netplay_put_input(session, own);
    uint8_t merged[8];
    if (!netplay_get_frame_inputs(session, merged)) {
        char name[11];
        if (netplay_lagging_member(session, name))
            std::snprintf(g.waiting_name, sizeof g.waiting_name, "%s", name);
        else
            g.waiting_name[0] = 0;
        return false;
    }
    g.waiting_name[0] = 0;
    g.hash_frame = int32_t(netplay_current_frame(session) - 1);
    g.hash_pending = 1;
    uint8_t controls[4];
    uint8_t start_bits = 0;
    for (int n = 0; n < 4; ++n) {
        // A peer's bytes reach every device's ports and settings: only the
        // control bits and the three flags are taken, alike everywhere.
        uint8_t c = uint8_t(merged[2 * n] & 0x3F);
        uint8_t m = uint8_t(merged[2 * n + 1] & 0x83);
        controls[n] = c;
        settings.auto_shoot[n] = (m >> 1) & 1;
        uint8_t bit = uint8_t(1 << n);
        if (m & 0x80) {
            g.slots_present |= bit;
        } else if (g.slots_present & bit) {
            g.slots_present = uint8_t(g.slots_present & ~bit);
            front_end.joining[n] = 0;
            if (front_end.state == state_rider_choice && front_end.choice_locked[n] == 0)
                front_end.choice_cursor[n] = -1;
        }
        if (m & 0x01)
            start_bits |= bit;
    }
    route_player_inputs(controls, start_bits);
    return true;
}

const char* const multiplayer_reason_left = "LEFT WITH THE PAUSE KEY";
const char* const multiplayer_reason_title = "BACK TO THE TITLE";

void leave_multiplayer() { finish_multiplayer_game(nullptr, multiplayer_reason_left); }

void end_multiplayer_game(const char* message) { finish_multiplayer_game(message, message); }

void finish_multiplayer_game(const char* message, const char* reason)
{
    network_game_record& g = network_game;
    if (!g.active)
        return;
    netplay_leave(g.session);
    put_settings_back();
    g.active = 0;
    g.hash_pending = 0;
    g.lobby_return = 1;
    g.waiting_name[0] = 0;
    front_end.network_start_pending = 0;
    settings.settings_dirty = 1;
    if (front_end.state == state_starting || front_end.state == state_game)
        request_quit_game();
    if (message)
        g.status_text = message;
    std::fprintf(stderr, "MULTIPLAYER: the game is over%s%s\n", reason ? ": " : "", reason ? reason : "");
}

bool take_lobby_return()
{
    bool taken = network_game.lobby_return != 0;
    network_game.lobby_return = 0;
    return taken;
}

void draw_multiplayer_overlay(const frame_canvas_view& canvas)
{
    if (!network_game.active)
        return;
    if (front_end.network_start_pending)
        fill_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224, 0);
    // One status line: the member the lockstep waits for, or while the
    // devices restart under the cover, that they do.
    if (network_game.waiting_name[0]) {
        char text[40];
        std::snprintf(text, sizeof text, "WAITING FOR %s", network_game.waiting_name);
        draw_text_centred(canvas, 112, 1, colour_highlighted, text);
    } else if (front_end.network_start_pending) {
        draw_text_centred(canvas, 112, 1, colour_highlighted, "STARTING");
    }
}
