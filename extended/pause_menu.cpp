#include "extended/pause_menu.h"

#include "extended/overlay.h"

namespace {

const char* const pause_rows[3] = {"CONTINUE", "RESTART", "QUIT GAME"};

} // namespace

void draw_pause_menu(const frame_canvas_view& canvas, int selection)
{
    dim_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224, 96);
    draw_text_centred(canvas, 64, 2, colour_title, "PAUSE");
    for (int row = 0; row < 3; ++row)
        draw_text_centred(canvas, 100 + 14 * row, 1, row == selection ? colour_highlighted : colour_normal,
                          pause_rows[row]);
}

// not built yet
void run_pause_menu() {}
