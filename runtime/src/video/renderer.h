// The renderer of the board's video chips: the VT7310's
// three tilemap layers, the VS7320's sprites and the priority mixer with its
// colour table. It reads the board record and writes 32-bit
// pixels (0x00RRGGBB) into buffers that the host presents; it knows nothing of
// SDL or windows.
//
// Once a frame the runtime's early video callback runs capture_video_state and
// the late one render_video with the host's 288 x 224 frame.
#pragma once

#include <cstdint>

// The board's picture: 224 lines of 288 pixels, line stride 288 pixels.
constexpr int frame_width = 288;
constexpr int frame_height = 224;
constexpr int frame_pixel_count = frame_width * frame_height;

// The wide picture of the extended edition: 224 lines of at most 512 pixels,
// line stride 512 pixels.
constexpr int wide_picture_stride = 512;
constexpr int wide_picture_max_extra = 224; // left margin + right margin

// Puts the renderer in its start state: empty shadow of the tile
// store, all layers to be decoded, colour table never converted, no margins.
void reset_renderer();

// The early video callback's step (cycle 0x4000): takes the tile store's
// changes and the frame's scroll tables.
void capture_video_state();

// The late video callback's step (cycle 0x3C000): takes the tile store's
// changes, fixes this frame's clip, narrow shift and line count, and renders
// into frame (288 x 224) when frame is not null.
void render_video(uint32_t* frame);

// Composes the picture from the chips' state into frame (288 x 224); with
// margins it also fills the wide picture. render_video calls it.
void render_frame(uint32_t* frame);

// Output kept from frame to frame. With it on, the caller promises that
// nothing but render_frame writes the frames it renders into: a line whose
// colour entries and colours are those it was last written from is then left
// as it stands, and rendered_picture_changes tells whether a picture changed.
// Off after start-up; reset_renderer leaves it as it is.
void keep_frame_output(bool on);
bool frame_output_kept();
// The frame render_frame wrote last (null before the first frame after a
// reset), and a count of the frames whose pixels it may have changed: one
// rendered into another frame than the one before, or one in which a line was
// written. While output is kept and the count stays, so do that frame's pixels.
const uint32_t* last_rendered_frame();
uint64_t rendered_picture_changes();
// The count of changes as the frame that last wrote line `line` (0-223) of
// last_rendered_frame left it: while output is kept, a line whose count is at
// most the one seen at an earlier frame (last_rendered_frame the same) holds
// the pixels it held then, though other lines changed.
uint64_t rendered_line_changes(int line);
// Where render_frame writes the lines it writes, when set: line `line`
// (0-223) goes to the 288 pixels the function gives in place of the frame's
// line, which keeps what it held (the caller copies it back when it reads
// the frame). Null: into the frame. reset_renderer leaves it as it is.
using rendered_line_target = uint32_t* (*)(int line);
void set_rendered_line_target(rendered_line_target target);

// 64-bit FNV-1a over the 288 x 224 pixels of frame, three bytes each (red,
// green, blue), in order. The same in every build (no floats involved).
uint64_t picture_hash(const uint32_t* frame);
// The chain of picture_hash, to be carried with others (fnv1a_add_chains).
struct fnv1a_chain;
fnv1a_chain picture_chain(const uint32_t* frame);

// The extended edition's control of the wide picture. The arcade
// edition has none of these: its margins stay 0.
#ifndef DUSTMOOR_ARCADE
// Extra columns left and right of the board's 288: left clamped to 0-224,
// right to 0 .. 224 - left. Returns 224 - (clamped) left, the room for the
// right margin. Takes effect at the next render_video.
int set_picture_margins(int left, int right);

// The fixed layer's horizontal shift (stored as given, clamped per frame to
// -left margin .. right margin) and the number of top lines it applies to
// (clamped to 0-224). Has no effect while both margins are 0.
void set_narrow_layer_shift(int shift, int lines);

struct wide_picture_view {
    const uint32_t* pixels; // 224 lines, stride wide_picture_stride
    int width;              // the clip width of the last frame (288 without margins)
};
// The wide picture and the width of the last frame. Its pixels hold a frame
// only when width exceeds 288; otherwise the 288-column frame is the picture.
wide_picture_view get_wide_picture();

// The left margin the last frame was rendered with when its width exceeded
// 288, else 0.
int wide_picture_left();
#endif
