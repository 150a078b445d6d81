// The CONTROLS screen as the host sees it, until the menus show it: a record
// that nothing shows yet, whose binding wait and defaults request the host
// honours.
#include "extended/host/front_end_calls.h"

controls_screen_record controls_screen = {false, 0, -1, false};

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
