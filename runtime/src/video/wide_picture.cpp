// The extended edition's control of the wide picture. Only
// dustmoor links this file; the arcade edition has none of these operations
// and its margins stay 0.
#include <algorithm>

#include "runtime/src/video/renderer_state.h"

using namespace video;

int set_picture_margins(int left, int right)
{
    left = std::clamp(left, 0, wide_picture_max_extra);
    right = std::clamp(right, 0, wide_picture_max_extra - left);
    state.left_margin = left;
    state.right_margin = right;
    return wide_picture_max_extra - left;
}

void set_narrow_layer_shift(int shift, int lines)
{
    state.requested_shift = shift;
    state.requested_lines = std::clamp(lines, 0, frame_height);
}

wide_picture_view get_wide_picture()
{
    return {state.wide_pixels, state.wide_width};
}

int wide_picture_left()
{
    return state.wide_width > frame_width ? state.wide_left : 0;
}
