// The board's picture on the screen: the two video callbacks render into the
// host's frame; the extended edition places it into a wider canvas, lets the
// front end and the controls glyphs draw over it and presents it scaled into
// the window with letterboxing, optional integer scaling and one of four
// pixel filters (sharp, smooth, bilinear, crt).
#pragma once

#include <cstdint>

#include <SDL.h>

#include "runtime/src/video/renderer.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#endif

// The board's 288 x 224 frame as the late video callback rendered it.
extern uint32_t* host_frame;

void early_video_callback();
void late_video_callback();

// The renderer started for a run: reset, keeping the lines of host_frame
// that stay as they are (only the renderer writes host_frame), and the two
// video callbacks hooked to the board.
void start_run_video();

// Opens the window, its renderer and the frame texture; a failure ends the
// program with "The window cannot be opened: %s".
void open_window();
// Destroys the CRT mask, the upscale texture, the frame texture, the
// renderer and the window.
void close_window();

// Vsync as wanted, when a renderer exists and it differs from the state in force.
void apply_vsync(bool wanted);

// Places, draws over, uploads and presents the frame.
void compose_and_present();

// Where a picture of picture_width x 224 goes in an output of w x h: scaled
// to fit, rounded down to a whole scale when asked and the scale is at least 1,
// centred.
SDL_Rect picture_rectangle(int w, int h, int picture_width, bool integer_scale, float* scale = nullptr);

// The wide mode that the setting auto stands for on a screen of w x h:
// 2 (20:9), 1 (16:9), 3 (16:10) or 0 (off).
int auto_wide_mode_for(int w, int h);

// The largest window scale, `wanted` at most, whose window of
// picture_width x 224 times the scale fits an area of usable_w x usable_h
// (a display's usable bounds less the window's borders); at least 1.
// `wanted` when the area is not known (either side 0 or less).
int fitting_window_scale(int wanted, int picture_width, int usable_w, int usable_h);

// One pixel of the CRT mask of a width x height picture (0xAARRGGBB).
uint32_t crt_mask_pixel(int column, int row, int width, int height);

#if DUSTMOOR_ARCADE
// The arcade edition's two picture toggles (hot keys F3 and F4); not saved.
struct arcade_picture_record {
    bool smooth;
    bool integer_scale;
};
extern arcade_picture_record arcade_picture;
#else
// The host's canvas: 224 rows of 512 pixels.
constexpr int canvas_stride = 512;
extern uint32_t frame_canvas[frame_height * canvas_stride];

// The picture width W: 288 plus the wide mode's extra columns on each side.
int picture_width();

// Keeps the window and the frame texture in step with the settings.
void update_window();
// Copies the board's picture (or the wide picture) centred into the canvas.
frame_canvas_view place_frame(uint32_t* canvas);
void present_picture();
void update_crt_mask(int width, int height);

// The frames counted in the last full second; -1 before the first second.
extern int fps_shown;

// Loads "%sinput_prompts.bmp" from the base path as the glyph sheet; false
// (after a log line) when it cannot be read.
bool load_glyph_sheet(const char* base);
// The controls glyphs of the CONTROLS screen's player.
void draw_control_glyphs(const frame_canvas_view& canvas);
struct prompt_glyph {
    uint8_t row, column, width, overlay; // overlay 0: none
};
void draw_prompt_glyph(const frame_canvas_view& canvas, const prompt_glyph& glyph, int x, int y);
#endif
