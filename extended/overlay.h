// The overlay's drawing on the host frame (rectangles, the game's fonts) and
// the presentation's splash picture.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// Sets the pixels of a rectangle (clipped to the canvas) to `colour`.
void fill_rect(const frame_canvas_view& canvas, int x, int y, int w, int h, uint32_t colour);

// The splash picture "tarnwickports.bmp" from `folder`; whether one was read.
bool load_splash(const char* folder);
void reset_splash();
// One frame of the presentation: 0 run the game, 1 hold it, 2 the
// presentation is over, 3 leave for the menu.
int step_splash(int32_t menu_input);
void draw_splash(const frame_canvas_view& canvas);
