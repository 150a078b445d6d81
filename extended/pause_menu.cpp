/*
 * Draws and steps a three-row menu over the dimmed game; the caller keeps the selection, and a
 * chosen row takes effect only through carry_out_pause_choice.
 */
#include "extended/pause_menu.h"

#include "extended/front_end.h"
#include "extended/overlay.h"

namespace {

const char* const pause_rows[3] = {"CONTINUE", "RESTART", "QUIT GAME"};

} // namespace

void draw_pause_menu(const frame_canvas_view& canvas, int selection)
{
    dim_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224, 96);
    draw_text_centred(canvas, 64, 2, colour_title, "PAUSE");
    for (int row = 0; row < 3; ++row)
        draw_text_centred(canvas, 100 + 14 * row, 1, row_colour(row == selection), pause_rows[row]);
}

int step_pause_menu(int* selection, int32_t flags)
{
    // Adding 2 modulo 3 goes up one row without a negative value, so row 0 wraps to row 2.
    if (flags & menu_up)
        *selection = (*selection + 2) % 3;
    if (flags & menu_down)
        *selection = (*selection + 1) % 3;
    if (flags & menu_accept)
        return pause_chosen;
    if (flags & menu_back)
        return pause_backed_out;
    return pause_goes_on;
}

void carry_out_pause_choice(int result, int selection)
{
    if (result != pause_chosen)
        return;
    // Row 0, CONTINUE, needs no request.
    if (selection == 1)
        request_restart();
    else if (selection == 2)
        request_quit_game();
}
