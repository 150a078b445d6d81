// The renderer's entry points: its reset and the two per-frame
// steps that the runtime's video callbacks run.
#include <algorithm>
#include <cstring>

#include "runtime/src/video/renderer_state.h"

namespace video {
// Holds the one renderer_state that the functions below share, plus two settings kept outside it.
// A reset puts the state at its starting values, and render_video then derives the clip and the
// narrow_ values afresh from the margins and requests before it calls render_frame.
renderer_state state;
bool output_kept = false;
uint32_t* (*line_target)(int line) = nullptr;
} // namespace video

using namespace video;

// Leaves output_kept, line_target and the change counters as they are, so those carry on across a
// reset.
void reset_renderer()
{
    std::memset(state.tile_shadow, 0, sizeof state.tile_shadow);
    state.control = 0;
    state.scroll_mode = 0;
    state.flip = 0;
    std::memset(state.bank, 0, sizeof state.bank);
    for (int layer = 0; layer < layer_count; ++layer) {
        layer_record& rec = state.layers[layer];
        std::memset(&rec, 0, sizeof rec);
        rec.x_base = layer == 0 ? -96 : -90;
        rec.h_count = 1;
        rec.v_count = 1;
        // Must follow the memset, which would clear the flag again.
        rec.all_dirty = true;
        state.layer_colour_base[layer] = 0;
        state.layer_priority[layer] = 0;
        state.layer_order[layer] = layer;
        state.sorted_priority[layer] = 0;
    }
    state.sprite_colour_base = 0;
    state.background_entry = 0;
    state.shading_offset = 2048;
    std::memset(state.palette_copy, 0, sizeof state.palette_copy);
    for (float& factor : state.bank_factor)
        factor = 1.0f;
    state.colour_table_converted = false;
    state.clip = {board_left, board_right, first_line, last_line};
    state.left_margin = 0;
    state.right_margin = 0;
    state.requested_shift = 0;
    state.requested_lines = 0;
    state.narrow_shift = 0;
    state.narrow_lines = 0;
    state.wide_width = frame_width;
    state.wide_left = 0;
    state.last_output = nullptr;
}

void keep_frame_output(bool on)
{
    output_kept = on;
    state.last_output = nullptr; // the next frame is written whole
}

bool frame_output_kept() { return output_kept; }

const uint32_t* last_rendered_frame() { return state.last_output; }

uint64_t rendered_picture_changes() { return state.output_changes; }

// The line indexes line_changes unchecked, so the caller must keep it in range.
uint64_t rendered_line_changes(int line) { return state.line_changes[line]; }

void set_rendered_line_target(rendered_line_target target) { line_target = target; }

void capture_video_state()
{
    sync_tile_shadow();
    capture_scroll_tables();
}

// With a null frame the tile shadow, clip and narrow_ values are still updated; only the drawing
// is left out.
void render_video(uint32_t* frame)
{
    sync_tile_shadow();
    const int left = state.left_margin, right = state.right_margin;
    state.clip = {board_left - left, board_right + right, first_line, last_line};
    // The shift cannot go beyond the margins: with left 16 and right 8, a request of -20 becomes
    // -16, and without margins it is 0. std::clamp needs -left <= right.
    state.narrow_shift = std::clamp(state.requested_shift, -left, right);
    state.narrow_lines = (left != 0 || right != 0) ? state.requested_lines : 0;
    if (frame)
        render_frame(frame);
}
