// The board's picture on the screen: the two video callbacks render into the
// host's frame, which is uploaded to the window's streaming texture and
// presented scaled and centred with black bars.
#pragma once

#include <cstdint>

#include "runtime/src/video/renderer.h"

// The board's 288 x 224 frame as the late video callback rendered it.
extern uint32_t host_frame[frame_pixel_count];

void early_video_callback();
void late_video_callback();

// Opens the window, its renderer and the frame texture; a failure ends the
// program with "The window cannot be opened: %s".
void open_window();
void close_window();

// Vsync as wanted, when a renderer exists and it differs from the state in force.
void apply_vsync(bool wanted);

// Uploads the frame and presents it.
void compose_and_present();
