// The PAUSE menu over a running game: CONTINUE, RESTART, QUIT GAME and the
// full-screen toggle. The host opens it with run_pause_menu
// (extended/host/front_end_calls.h) when pause_allowed holds.
#pragma once

#include "extended/host/front_end_calls.h"

// The pause overlay with row `selection` (0 CONTINUE, 1 RESTART, 2 QUIT GAME)
// highlighted, over the whole canvas dimmed.
void draw_pause_menu(const frame_canvas_view& canvas, int selection);
