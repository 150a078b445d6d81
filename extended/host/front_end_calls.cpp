// The front end's calls in their resting state: no menus (the CONTROLS screen is
// a record that nothing shows yet), no wide picture and
// no network game; the players' inputs reach the board unchanged, so the
// extended edition runs the board's own game until the front end is built.
#include "extended/host/front_end_calls.h"

#include "runtime/src/board.h"

controls_screen_record controls_screen = {false, 0, -1, false};

namespace {

int auto_wide_mode;

} // namespace

bool reset_front_end(const char*)
{
    auto_wide_mode = 0;
    return true;
}

int current_wide_mode() { return 0; }

void set_auto_wide_mode(int mode) { auto_wide_mode = mode >= 0 && mode <= 3 ? mode : 0; }

void update_wide_picture() {}

void route_player_inputs(const uint8_t inputs[4], uint8_t)
{
    // No coin pulses of the front end: byte 0 reads released.
    board.input_ports[0] = 0xFF;
    for (int player = 0; player < 4; ++player)
        board.input_ports[1 + player] = uint8_t(~(inputs[player] & 0x3F));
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
void insert_coin(int) {}
bool coin_play_active() { return false; }
bool pause_allowed() { return false; }
bool start_opens_pause(int) { return false; }
void run_pause_menu() {}
bool fast_forward_wanted() { return false; }
bool exit_requested() { return false; }

bool multiplayer_active() { return false; }
bool run_multiplayer_frame(uint32_t, bool) { return true; }
void leave_multiplayer() {}
bool multiplayer_start_pending() { return false; }
void start_multiplayer_game() {}
