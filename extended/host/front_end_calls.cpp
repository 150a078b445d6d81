// The front end's calls in their resting state: no menus (the CONTROLS screen is
// a record that nothing shows yet), no wide picture and no network game. The
// board's own game runs as in the arcade edition: the players' controls reach
// their slots unchanged, a COIN press is a coin on the player's coin line, a
// START press presses the player's shoot button (the board has no start
// button: a player joins with a button), and the pause key ends the program.
#include "extended/host/front_end_calls.h"

#include "runtime/src/board.h"

controls_screen_record controls_screen = {false, 0, -1, false};

namespace {

int auto_wide_mode;

// Coins put in and not yet sent, and each coin line's pulse: a coin is 2
// frames on and 3 off, one at a time a line, so the program counts each one.
uint8_t waiting_coins[4];
uint8_t coin_pulse[4];
constexpr uint8_t coin_pulse_frames = 5;
// The coin lines this front end holds low; the others are left as they are
// (a script's coin presses reach the board as in the arcade edition).
uint8_t driven_coin_bits;
// A START press: one frame without shoot, then three frames of shoot, sent
// once the player's coins are in.
uint8_t start_pulse[4];
bool exit_chosen;

bool coin_on_its_way(int slot) { return waiting_coins[slot] != 0 || coin_pulse[slot] != 0; }

uint8_t coin_pulse_bits()
{
    uint8_t bits = 0;
    for (int slot = 0; slot < 4; ++slot) {
        if (coin_pulse[slot] == 0 && waiting_coins[slot] != 0) {
            --waiting_coins[slot];
            coin_pulse[slot] = coin_pulse_frames;
        }
        if (coin_pulse[slot] == 0)
            continue;
        if (coin_pulse[slot] > 3)
            bits = uint8_t(bits | 1 << slot);
        --coin_pulse[slot];
    }
    return bits;
}

uint8_t start_pulse_input(int slot, uint8_t bits)
{
    if (start_pulse[slot] == 0 || coin_on_its_way(slot))
        return bits;
    --start_pulse[slot];
    return start_pulse[slot] == 3 ? uint8_t(bits & ~0x10) : uint8_t(bits | 0x10);
}

} // namespace

bool reset_front_end(const char*)
{
    auto_wide_mode = 0;
    for (int slot = 0; slot < 4; ++slot)
        waiting_coins[slot] = coin_pulse[slot] = start_pulse[slot] = 0;
    driven_coin_bits = 0;
    exit_chosen = false;
    return true;
}

int current_wide_mode() { return 0; }

void set_auto_wide_mode(int mode) { auto_wide_mode = mode >= 0 && mode <= 3 ? mode : 0; }

void update_wide_picture() {}

void route_player_inputs(const uint8_t inputs[4], uint8_t start_presses)
{
    uint8_t coins = coin_pulse_bits();
    board.input_ports[0] = uint8_t((board.input_ports[0] | driven_coin_bits) & ~coins);
    driven_coin_bits = coins;
    for (int player = 0; player < 4; ++player) {
        if (start_presses & 1 << player)
            start_pulse[player] = 4;
        uint8_t bits = start_pulse_input(player, uint8_t(inputs[player] & 0x3F));
        board.input_ports[1 + player] = uint8_t(~bits);
    }
}

void add_menu_keys(uint8_t) {}
void note_attract_press() {}
bool take_defaults_request()
{
    bool requested = controls_screen.shown && controls_screen.defaults_requested;
    controls_screen.defaults_requested = false;
    return requested;
}

int controls_screen_player() { return controls_screen.player; }

int control_being_bound() { return controls_screen.shown ? controls_screen.bound_row : -1; }

void end_control_binding() { controls_screen.bound_row = -1; }

bool controls_row_position(int row, int* x, int* y)
{
    if (!controls_screen.shown || row < 0 || row > 7)
        return false;
    *x = 128;
    *y = 52 + 16 * row;
    return true;
}
void draw_small_text(const frame_canvas_view&, int, int, const char*) {}
void draw_front_end_overlay(const frame_canvas_view&) {}
void insert_coin(int player)
{
    if (player >= 0 && player < 4 && waiting_coins[player] < 255)
        ++waiting_coins[player];
}

// COIN presses are coins, so the gamepad's BACK (a COIN button) opens no pause.
bool coin_play_active() { return true; }
// The pause key (Escape, AC Back) asks for the pause; without a pause menu it
// ends the program, as Escape ends the arcade edition.
bool pause_allowed() { return true; }
bool start_opens_pause(int) { return false; }
void run_pause_menu() { exit_chosen = true; }
bool fast_forward_wanted() { return false; }
bool exit_requested() { return exit_chosen; }

bool multiplayer_active() { return false; }
bool run_multiplayer_frame(uint32_t, bool) { return true; }
void leave_multiplayer() {}
bool multiplayer_start_pending() { return false; }
void start_multiplayer_game() {}
