// The wide picture: how many columns beside the board's 288 the game's
// picture shows, eased as the stage allows, with black bars for the rest.
// The host's calls (update_wide_picture, set_auto_wide_mode,
// current_wide_mode) are in extended/host/front_end_calls.h.
#pragma once

#include "extended/host/front_end_calls.h"

// The black bars beside the game's picture, in pixels.
int wide_bar_left();
int wide_bar_right();
void reset_wide_picture();
// The wide mode (0-3) that the auto setting has taken.
int taken_auto_wide_mode();
