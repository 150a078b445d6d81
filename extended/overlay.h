// The overlay's drawing on the host frame (rectangles, the game's fonts) and
// the presentation's splash picture.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// A front-end colour: a plain 0xRRGGBB value, or game_colour + p for the
// board's palette p as palette RAM holds it.
constexpr uint32_t game_colour = 0x1000000;
constexpr uint32_t colour_highlighted = game_colour + 3;
constexpr uint32_t colour_title = game_colour + 4;
constexpr uint32_t colour_value = game_colour + 5;
constexpr uint32_t colour_normal = game_colour + 6;

// The overlay's own highlight, for a cursor row whose game colour would not
// stand out.
constexpr uint32_t overlay_highlight = 0xFFD840;

// The colour of a row: game colour 3 under the cursor, 6 elsewhere. Where
// the two render alike (the palette holds the same colours, or both fall
// back to white), the cursor row takes overlay_highlight.
uint32_t row_colour(bool highlighted);
// The cursor row's colour alone (row_colour(true)).
uint32_t cursor_colour();

// The extra glyphs ":", "<" and ">" beyond the tile ROM's codes.
constexpr uint32_t glyph_colon = 0x10000;
constexpr uint32_t glyph_less = 0x10001;
constexpr uint32_t glyph_greater = 0x10002;
// A character that the small font skips (a space).
constexpr int32_t glyph_none = -1;

// Sets the pixels of a rectangle (clipped to the canvas) to `colour`.
void fill_rect(const frame_canvas_view& canvas, int x, int y, int w, int h, uint32_t colour);
// Multiplies each channel of the rectangle's pixels by factor / 256.
void dim_rect(const frame_canvas_view& canvas, int x, int y, int w, int h, int factor);
// One 8-by-8 glyph: a tile of the tile ROM (code below 0x10000) or an extra glyph.
void draw_glyph_cell(const frame_canvas_view& canvas, int x, int y, uint32_t code, uint32_t colour, bool shadow);
// The small font's glyph of a character, glyph_none for a space.
int32_t glyph_of_char(unsigned char ch);
void draw_string(const frame_canvas_view& canvas, int x, int y, bool large, uint32_t colour, bool shadow,
                 const char* text);
// The text with its one-pixel shadow; size 2 or more is the large font.
void draw_text(const frame_canvas_view& canvas, int x, int y, int size, uint32_t colour, const char* text);
void draw_text_centred(const frame_canvas_view& canvas, int y, int size, uint32_t colour, const char* text);
int text_width(const char* text, int size);
// The 5-by-5 pixel font, centred, with a one-pixel black shadow.
void draw_pixel_text(const frame_canvas_view& canvas, int y, uint32_t colour, const char* text);
// Palette RAM's colour `index` as 0xRRGGBB.
uint32_t palette_colour_rgb(int index);

// A picture of 32-bit XRGB pixels.
struct bmp_picture {
    uint32_t* pixels; // width × height, row 0 at the top; null when none
    int width;
    int height;
};
// Reads a 24- or 32-bit uncompressed BMP of at most max_w × max_h pixels;
// pixels is null when the file is missing or refused. The caller frees
// pixels with free_bmp.
bmp_picture read_bmp(const char* folder, const char* name, int max_w, int max_h);
void free_bmp(bmp_picture& picture);

// The splash's state before reset_splash: the presentation never runs.
constexpr int splash_not_started = -1;
struct splash_state_record {
    int state;    // 0-3, or splash_not_started
    int frames;
    uint8_t saved_flag; // work RAM's short-attract flag as it was
};
extern splash_state_record splash_state;
extern bmp_picture splash_picture;

// The splash picture "tarnwickports.bmp" from `folder`; whether one was read.
bool load_splash(const char* folder);
void reset_splash();
// One frame of the presentation: 0 run the game, 1 hold it, 2 the
// presentation is over, 3 leave for the menu.
int step_splash(int32_t menu_input);
// The six riders crossing the screen at frame t; whether any is on screen.
bool animate_splash_riders(int t, int extra);
void draw_splash(const frame_canvas_view& canvas);
void draw_half_splash(const frame_canvas_view& canvas, int brightness);
