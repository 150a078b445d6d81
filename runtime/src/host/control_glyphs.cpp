// The CONTROLS screen's bindings as pictures of keys and gamepad buttons cut
// from the glyph sheet (16 x 16 cells), or short key names where the sheet
// has no picture.
#if !DUSTMOOR_ARCADE

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "extended/host/front_end_calls.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/picture_output.h"

namespace {

// Ties one SDL scancode to its picture. The picture's four numbers are sheet row, sheet column,
// width in cells and overlay column: backspace's {1, 32, 2, 0} is row 1, column 32, two cells wide
// with no overlay, so its pixels start at (512, 16) in the sheet.
struct key_glyph {
    SDL_Scancode scancode;
    prompt_glyph glyph;
};

// Left and right Alt, Ctrl and Shift have an entry each with the same cell, as do Return and
// keypad Enter; draw_control_glyphs relies on equal row and column to show such a pair once. A key
// without an entry is shown by name instead.
constexpr key_glyph key_glyphs[] = {
    {SDL_SCANCODE_ESCAPE, {0, 17, 1, 0}},
    {SDL_SCANCODE_F1, {0, 18, 1, 0}},
    {SDL_SCANCODE_F2, {0, 19, 1, 0}},
    {SDL_SCANCODE_F3, {0, 20, 1, 0}},
    {SDL_SCANCODE_F4, {0, 21, 1, 0}},
    {SDL_SCANCODE_F5, {0, 22, 1, 0}},
    {SDL_SCANCODE_F6, {0, 23, 1, 0}},
    {SDL_SCANCODE_F7, {0, 24, 1, 0}},
    {SDL_SCANCODE_F8, {0, 25, 1, 0}},
    {SDL_SCANCODE_F9, {0, 26, 1, 0}},
    {SDL_SCANCODE_F10, {0, 27, 1, 0}},
    {SDL_SCANCODE_F11, {0, 28, 1, 0}},
    {SDL_SCANCODE_F12, {0, 29, 1, 0}},
    {SDL_SCANCODE_1, {1, 17, 1, 0}},
    {SDL_SCANCODE_2, {1, 18, 1, 0}},
    {SDL_SCANCODE_3, {1, 19, 1, 0}},
    {SDL_SCANCODE_4, {1, 20, 1, 0}},
    {SDL_SCANCODE_5, {1, 21, 1, 0}},
    {SDL_SCANCODE_6, {1, 22, 1, 0}},
    {SDL_SCANCODE_7, {1, 23, 1, 0}},
    {SDL_SCANCODE_8, {1, 24, 1, 0}},
    {SDL_SCANCODE_9, {1, 25, 1, 0}},
    {SDL_SCANCODE_0, {1, 26, 1, 0}},
    {SDL_SCANCODE_MINUS, {1, 27, 1, 0}},
    {SDL_SCANCODE_EQUALS, {1, 29, 1, 0}},
    {SDL_SCANCODE_BACKSPACE, {1, 32, 2, 0}},
    {SDL_SCANCODE_Q, {2, 17, 1, 0}},
    {SDL_SCANCODE_W, {2, 18, 1, 0}},
    {SDL_SCANCODE_E, {2, 19, 1, 0}},
    {SDL_SCANCODE_R, {2, 20, 1, 0}},
    {SDL_SCANCODE_T, {2, 21, 1, 0}},
    {SDL_SCANCODE_Y, {2, 22, 1, 0}},
    {SDL_SCANCODE_U, {2, 23, 1, 0}},
    {SDL_SCANCODE_I, {2, 24, 1, 0}},
    {SDL_SCANCODE_O, {2, 25, 1, 0}},
    {SDL_SCANCODE_P, {2, 26, 1, 0}},
    {SDL_SCANCODE_LEFTBRACKET, {2, 27, 1, 0}},
    {SDL_SCANCODE_RIGHTBRACKET, {2, 28, 1, 0}},
    {SDL_SCANCODE_BACKSLASH, {2, 31, 1, 0}},
    {SDL_SCANCODE_A, {3, 18, 1, 0}},
    {SDL_SCANCODE_S, {3, 19, 1, 0}},
    {SDL_SCANCODE_D, {3, 20, 1, 0}},
    {SDL_SCANCODE_F, {3, 21, 1, 0}},
    {SDL_SCANCODE_G, {3, 22, 1, 0}},
    {SDL_SCANCODE_H, {3, 23, 1, 0}},
    {SDL_SCANCODE_J, {3, 24, 1, 0}},
    {SDL_SCANCODE_K, {3, 25, 1, 0}},
    {SDL_SCANCODE_L, {3, 26, 1, 0}},
    {SDL_SCANCODE_APOSTROPHE, {3, 27, 1, 0}},
    {SDL_SCANCODE_SEMICOLON, {3, 30, 1, 0}},
    {SDL_SCANCODE_RETURN, {3, 32, 2, 0}},
    {SDL_SCANCODE_KP_ENTER, {3, 32, 2, 0}},
    {SDL_SCANCODE_Z, {4, 19, 1, 0}},
    {SDL_SCANCODE_X, {4, 20, 1, 0}},
    {SDL_SCANCODE_C, {4, 21, 1, 0}},
    {SDL_SCANCODE_V, {4, 22, 1, 0}},
    {SDL_SCANCODE_B, {4, 23, 1, 0}},
    {SDL_SCANCODE_N, {4, 24, 1, 0}},
    {SDL_SCANCODE_M, {4, 25, 1, 0}},
    {SDL_SCANCODE_COMMA, {4, 26, 1, 0}},
    {SDL_SCANCODE_PERIOD, {4, 27, 1, 0}},
    {SDL_SCANCODE_SLASH, {4, 29, 1, 0}},
    {SDL_SCANCODE_UP, {4, 30, 1, 0}},
    {SDL_SCANCODE_RIGHT, {4, 31, 1, 0}},
    {SDL_SCANCODE_DOWN, {4, 32, 1, 0}},
    {SDL_SCANCODE_LEFT, {4, 33, 1, 0}},
    {SDL_SCANCODE_LALT, {5, 17, 2, 0}},
    {SDL_SCANCODE_RALT, {5, 17, 2, 0}},
    {SDL_SCANCODE_TAB, {5, 19, 2, 0}},
    {SDL_SCANCODE_DELETE, {5, 21, 2, 0}},
    {SDL_SCANCODE_END, {5, 23, 2, 0}},
    {SDL_SCANCODE_LCTRL, {6, 17, 2, 0}},
    {SDL_SCANCODE_RCTRL, {6, 17, 2, 0}},
    {SDL_SCANCODE_CAPSLOCK, {6, 19, 2, 0}},
    {SDL_SCANCODE_HOME, {6, 21, 2, 0}},
    {SDL_SCANCODE_PAGEUP, {6, 23, 2, 0}},
    {SDL_SCANCODE_PAGEDOWN, {6, 25, 2, 0}},
    {SDL_SCANCODE_SPACE, {6, 32, 2, 0}},
    {SDL_SCANCODE_LSHIFT, {7, 17, 2, 0}},
    {SDL_SCANCODE_RSHIFT, {7, 17, 2, 0}},
    {SDL_SCANCODE_INSERT, {7, 19, 2, 0}},
    {SDL_SCANCODE_PAUSE, {7, 25, 2, 0}},
};

// The input is a plain int because the table mixes SDL's buttons with the two triggers, which SDL
// reports as axes and which have numbers of their own here.
struct pad_glyph {
    int input;
    prompt_glyph glyph;
};

// The general pictures, used for a gamepad that is not a PlayStation one and for the inputs the
// PlayStation table leaves out.
constexpr pad_glyph pad_glyphs[] = {
    {SDL_CONTROLLER_BUTTON_A, {0, 4, 1, 0}},
    {SDL_CONTROLLER_BUTTON_B, {0, 5, 1, 0}},
    {SDL_CONTROLLER_BUTTON_X, {0, 6, 1, 0}},
    {SDL_CONTROLLER_BUTTON_Y, {0, 7, 1, 0}},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, {1, 1, 1, 0}},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {1, 2, 1, 0}},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {1, 3, 1, 0}},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {1, 4, 1, 0}},
    {SDL_CONTROLLER_BUTTON_BACK, {18, 4, 1, 0}},
    {SDL_CONTROLLER_BUTTON_START, {18, 5, 1, 0}},
    {SDL_CONTROLLER_BUTTON_MISC1, {18, 6, 1, 0}},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {18, 7, 1, 0}},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {18, 8, 1, 0}},
    {pad_left_trigger, {18, 9, 1, 0}},
    {pad_right_trigger, {18, 10, 1, 0}},
    {SDL_CONTROLLER_BUTTON_GUIDE, {18, 2, 1, 0}},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, {12, 16, 1, 0}},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {14, 16, 1, 0}},
};

// Holds only the inputs drawn differently on a PlayStation gamepad; the D-pad, for one, falls
// through to pad_glyphs. The four face buttons are made of two cells laid over each other: for A,
// column 23 first and then column 24 of row 16.
constexpr pad_glyph playstation_pad_glyphs[] = {
    {SDL_CONTROLLER_BUTTON_A, {16, 23, 1, 24}},
    {SDL_CONTROLLER_BUTTON_B, {16, 19, 1, 20}},
    {SDL_CONTROLLER_BUTTON_X, {16, 21, 1, 22}},
    {SDL_CONTROLLER_BUTTON_Y, {16, 17, 1, 18}},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {18, 19, 1, 0}},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {18, 20, 1, 0}},
    {pad_left_trigger, {18, 17, 1, 0}},
    {pad_right_trigger, {18, 18, 1, 0}},
};

// Searches from the front and gives a pointer into the constant table, which stays valid. None
// tells the caller to write the key's name.
const prompt_glyph* find_key_glyph(int scancode)
{
    for (const key_glyph& entry : key_glyphs)
        if (entry.scancode == scancode)
            return &entry.glyph;
    return nullptr;
}

// Takes the array by reference so that its length is deduced, which lets one search serve both pad
// tables.
template <size_t count>
const prompt_glyph* find_pad_glyph(const pad_glyph (&table)[count], int input)
{
    for (const pad_glyph& entry : table)
        if (entry.input == input)
            return &entry.glyph;
    return nullptr;
}

bool is_playstation(SDL_GameController* gamepad)
{
    // An empty gamepad slot counts as no PlayStation gamepad, so its bindings get the general
    // pictures.
    if (!gamepad)
        return false;
    SDL_GameControllerType type = SDL_GameControllerGetType(gamepad);
    return type == SDL_CONTROLLER_TYPE_PS3 || type == SDL_CONTROLLER_TYPE_PS4 || type == SDL_CONTROLLER_TYPE_PS5;
}

// One 16 x 16 cell of the sheet, from sheet column `column`, to canvas (x, y).
void copy_cell(const frame_canvas_view& canvas, int row, int column, int cells, int x, int y)
{
    // Reading the sheet as 32-bit pixels holds only because load_glyph_sheet converts it to
    // ARGB8888. `cells` widens the copy to the right: 2 copies 32 x 16 pixels.
    const SDL_Surface* sheet = host.glyph_sheet;
    for (int dy = 0; dy < 16; ++dy) {
        int sy = row * 16 + dy, ty = y + dy;
        if (sy < 0 || sy >= sheet->h || ty < 0 || ty > 223)
            continue;
        // The pitch counts bytes and may include padding, so the line is found in bytes before the
        // cast to pixels.
        const uint32_t* line =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(sheet->pixels) + size_t(sy) * size_t(sheet->pitch));
        for (int dx = 0; dx < 16 * cells; ++dx) {
            // tx counts from the left edge of the 288-pixel picture, so it may go below 0 into the
            // left margin or past 287 into the right one, as far as the canvas has extra columns.
            int sx = column * 16 + dx, tx = x + dx;
            if (sx < 0 || sx >= sheet->w || tx < -canvas.left_extra || tx >= 288 + canvas.right_extra)
                continue;
            uint32_t pixel = line[sx];
            // Magenta marks the see-through pixels. The mask drops the alpha byte, which would
            // otherwise spoil the comparison.
            if ((pixel & 0xFFFFFF) == 0xFF00FF)
                continue;
            // Adding left_extra turns tx into a column of the buffer: with 16 extra columns, tx
            // -16 is column 0 and tx 0 is column 16. The stride counts pixels here, not bytes.
            canvas.pixels[size_t(ty) * size_t(canvas.stride) + size_t(canvas.left_extra + tx)] = pixel & 0xFFFFFF;
        }
    }
}

} // namespace

// `base` is put straight before the file name, so it must end with its path separator; none means
// the working directory. Failure is not fatal, as the drawing functions do nothing without a
// sheet.
bool load_glyph_sheet(const char* base)
{
    char path[host_path_size];
    std::snprintf(path, sizeof path, "%sinput_prompts.bmp", base ? base : "");
    SDL_Surface* loaded = SDL_LoadBMP(path);
    // The conversion makes a new surface, so the loaded one is freed whether or not the conversion
    // worked.
    if (loaded) {
        host.glyph_sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (!host.glyph_sheet)
        std::fprintf(stderr, "%s cannot be read: CONTROLS shows the names alone\n", path);
    return host.glyph_sheet != nullptr;
}

void draw_prompt_glyph(const frame_canvas_view& canvas, const prompt_glyph& glyph, int x, int y)
{
    if (!host.glyph_sheet || !host.glyph_sheet->pixels)
        return;
    copy_cell(canvas, glyph.row, glyph.column, glyph.width, x, y);
    // The overlay is a column in the glyph's own row, drawn second so that it lies on top. 0 means
    // no overlay, so column 0 cannot serve as one.
    if (glyph.overlay)
        copy_cell(canvas, glyph.row, glyph.overlay, 1, x, y);
}

void draw_control_glyphs(const frame_canvas_view& canvas)
{
    int player = controls_screen_player();
    // The range check comes before gamepad_slots is indexed, because the player may be out of
    // range here; the return for that case follows only afterwards.
    bool playstation = player >= 0 && player < host_player_count && is_playstation(gamepad_slots[player]);
    if (!host.glyph_sheet || player < 0 || player >= host_player_count)
        return;
    // Past this point the loop leaves rows with continue only, so control always reaches the
    // unlock at the end. A return added in between would leave the sheet locked.
    if (SDL_MUSTLOCK(host.glyph_sheet) && SDL_LockSurface(host.glyph_sheet) != 0)
        return;
    int waiting = control_being_bound();
    for (int row = 0; row < control_count; ++row) {
        int x = 0, y = 0;
        // The row that waits for a new key or button gets no pictures, nor does a row without a
        // position on the screen.
        if (row == waiting || !controls_row_position(row, &x, &y))
            continue;
        const control_binding& binding = controls[player][row];
        // Counts what has been drawn, not the slot, so an empty or repeated key leaves no gap.
        // Keys stand 36 pixels apart, which leaves room for a picture two cells (32 pixels) wide.
        int shown = 0;
        const prompt_glyph* first = nullptr;
        for (int32_t key : binding.keys) {
            if (key == 0)
                continue;
            const prompt_glyph* glyph = find_key_glyph(key);
            if (glyph) {
                // Keys that share a picture (the two Alt keys) show it once.
                if (first && first->row == glyph->row && first->column == glyph->column)
                    continue;
                if (!first)
                    first = glyph;
                draw_prompt_glyph(canvas, *glyph, x + 36 * shown, y);
            } else {
                const char* name = SDL_GetScancodeName(SDL_Scancode(key));
                char text[64];
                // Shortens keypad names before the cut to four characters below, which would
                // otherwise leave "Keyp" for each of them: "Keypad 5" becomes "NUM5".
                if (std::strncmp(name, "Keypad ", 7) == 0)
                    std::snprintf(text, sizeof text, "NUM%s", name + 7);
                else
                    std::snprintf(text, sizeof text, "%s", name);
                text[4] = 0;
                draw_small_text(canvas, x + 36 * shown, y + 4, text);
            }
            ++shown;
        }
        int drawn = 0;
        for (int32_t input : binding.pad) {
            // The PlayStation table is asked first and the general one fills in what it lacks.
            const prompt_glyph* glyph = playstation ? find_pad_glyph(playstation_pad_glyphs, input) : nullptr;
            if (!glyph)
                glyph = find_pad_glyph(pad_glyphs, input);
            // An empty slot (-1) matches no entry and ends here. Unlike a key, an input without a
            // picture is not written as a name.
            if (!glyph)
                continue;
            // Buttons start at x + 76, clear of the two key places at x and x + 36, and stand 20
            // pixels apart: x + 76, x + 96 and x + 116 for three.
            draw_prompt_glyph(canvas, *glyph, x + 76 + 20 * drawn, y);
            ++drawn;
        }
    }
    if (SDL_MUSTLOCK(host.glyph_sheet))
        SDL_UnlockSurface(host.glyph_sheet);
}

#endif
