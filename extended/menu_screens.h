// The menu screens: the main menu, BOUNTY HUNT, OPTIONS, CONTROLS, VIDEO,
// SOUND, VELKOR CODE and SOUND TEST, with their sounds and idle tune.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// One frame of the current menu screen with the frame's menu input.
void run_menu_frame(int32_t flags);
// The current menu screen, drawn over the picture.
void draw_menu_screen(const frame_canvas_view& canvas);
// Back to the main menu from a rider choice or a game's end.
void return_to_menu();
