// The PAUSE menu over a running game: CONTINUE, RESTART, QUIT GAME and the
// full-screen toggle. The host opens it with run_pause_menu
// (extended/host/front_end_calls.h) when pause_allowed holds; its loop and
// events are the host's, its rows and overlay these.
#pragma once

#include "extended/host/front_end_calls.h"
