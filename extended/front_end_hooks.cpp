// Until the front end runs its own frame, the hooks let the game run every frame.
#include "extended/front_end_hooks.h"

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/game_modes.h"

void attract_frame_hook() { run_attract_state(); }

void game_frame_hook() { run_play_state(); }
