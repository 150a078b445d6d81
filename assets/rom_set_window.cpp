/*
 * Gets the game its assets when it has no usable pack, and lays out the text of the window that
 * asks for a set. run_rom_set_window searches first and turns to the display hook only when that
 * fails, or to stderr when no hook is set. For the layout, measure_window_font must fill the
 * widths before the other functions use them; window_screen_lines then places the fixed lines and
 * wraps the message below them.
 */
#include "assets/rom_set_window.h"

#include "assets/rom_set_import.h"

#include <cstdio>
#include <cstring>

rom_set_window_display_hook rom_set_window_display;
const char* rom_set_window_title = "Gallowmoor Ironbrand Edition";

namespace {

constexpr int message_line_width = 592;

// The separators count as well as the space, so that a long path in a message can be wrapped
// between its folders.
bool is_break(char c) { return c == ' ' || c == '/' || c == '\\'; }

void add_line(window_text_line* lines, int* count, const char* text, int y, int scale, int colour)
{
    lines[(*count)++] = window_text_line{text, int(std::strlen(text)), y, scale, colour};
}

} // namespace

void rom_set_window_missing_text(const char* message, char* text, size_t size)
{
    bool has_message = message && message[0];
    std::snprintf(text, size,
                  "The game takes its graphics and sounds from the arcade ROM set (dustmoor.zip or .7z: MAME's set, "
                  "4 Players ver MXC), and there is none beside it; the window that asks for one does not open (no "
                  "font.bmp beside the game, or no window).%s%s",
                  has_message ? "\n\n" : "", has_message ? message : "");
}

bool run_rom_set_window(const char* window_title, const char* base_path, const char* data_folder,
                        const char* pack_path, const char* last_pack_message, const char* game_path)
{
    char message[600];
    message[0] = 0;
    const char* places[2] = {base_path ? base_path : "", nullptr};
    int place_count = 1;
    // Skips a data folder spelled exactly like the base path, so the same set is not converted and
    // refused twice.
    if (data_folder && std::strcmp(data_folder, places[0]) != 0)
        places[place_count++] = data_folder;
    if (find_rom_set(game_path, places, place_count, pack_path, message, sizeof message))
        return true;
    // The pack's own trouble is told only when the search found no set; a failed set's message
    // goes first.
    if (!message[0] && last_pack_message && last_pack_message[0])
        std::snprintf(message, sizeof message, "dustmoor.assets: %s", last_pack_message);
    std::fprintf(stderr,
                 "The window asks for the ROM set dustmoor.zip, dustmoor.7z, or the folder rom, beside the game or "
                 "dropped on it%s%s\n",
                 message[0] ? ". " : "", message);
    if (rom_set_window_display)
        return rom_set_window_display(window_title, base_path ? base_path : "", pack_path, message, sizeof message);
    // Holds the whole text: 233 fixed characters, two line breaks and at most 599 of the message
    // make 834.
    char text[1000];
    rom_set_window_missing_text(message, text, sizeof text);
    std::fprintf(stderr, "%s\n", text);
    return false;
}

// The font is a grid of 16 by 16 cells, 16 to a row, starting at the space: "A" is glyph 33, at x
// 16, y 32. A width is the rightmost inked column plus one, and 0 for a cell outside the image.
// The pitch counts pixels, not bytes.
void measure_window_font(const unsigned* pixels, int width, int height, int pitch, int widths[window_font_glyphs])
{
    for (int glyph = 0; glyph < window_font_glyphs; ++glyph) {
        int cell_x = (glyph % 16) * 16, cell_y = (glyph / 16) * 16;
        int found = 0;
        for (int dy = 0; dy < 16; ++dy) {
            int y = cell_y + dy;
            if (y >= height)
                break;
            for (int dx = 0; dx < 16; ++dx) {
                int x = cell_x + dx;
                if (x >= width)
                    break;
                if ((pixels[size_t(y) * size_t(pitch) + size_t(x)] & 0xFFFFFFu) != 0 && dx + 1 > found)
                    found = dx + 1;
            }
        }
        widths[glyph] = found;
    }
    widths[0] = 4; // the space
}

// Each printable character takes its width plus a gap of 2, and the last gap is taken off again:
// widths 5 and 7 at scale 2 give 14 + 18 - 4 = 28. Other bytes add nothing, and an empty text
// gives 0.
int window_text_width(const int widths[window_font_glyphs], const char* text, int length, int scale)
{
    int sum = 0;
    for (int k = 0; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        if (c >= 0x20 && c <= 0x7E)
            sum += scale * (widths[c - 0x20] + 2);
    }
    sum -= 2 * scale;
    return sum > 0 ? sum : 0;
}

// Fills each line up to the last break that fits, and keeps the break character at its end. With
// glyphs 8 wide, 59 characters fit (590 - 2 = 588); if the last break is the 52nd, the next line
// starts at the 53rd. Text beyond four lines is dropped.
int wrap_window_message(const int widths[window_font_glyphs], const char* text, int y, window_text_line lines[4],
                        int* next_y)
{
    int count = 0;
    const char* rest = text;
    while (count < 4 && *rest) {
        int considered = int(strnlen(rest, 255));
        int chosen = 0, fitting = 0;
        for (int length = 1; length <= considered; ++length) {
            if (window_text_width(widths, rest, length, 1) > message_line_width)
                break;
            fitting = length;
            if (is_break(rest[length - 1]) || length == considered)
                chosen = length;
        }
        // A word too long for a line is cut where it stops fitting; the 1 keeps rest advancing
        // even when no glyph fits.
        if (chosen == 0)
            chosen = fitting > 0 ? fitting : 1;
        lines[count++] = window_text_line{rest, chosen, y, 1, window_message_colour};
        y += 20;
        rest += chosen;
    }
    *next_y = y;
    return count;
}

int window_screen_lines(const int widths[window_font_glyphs], const char* title, const char* message, bool busy,
                        window_text_line lines[10])
{
    int count = 0;
    int title_length = int(std::strlen(title));
    bool large = window_text_width(widths, title, title_length, 3) < message_line_width + 1;
    // At scale 2 instead of 3 the 16-pixel glyphs of the title are 16 pixels lower in height, so
    // all below moves up by that much.
    int shift = large ? 0 : 16;
    add_line(lines, &count, title, 100, large ? 3 : 2, window_title_colour);
    if (busy) {
        add_line(lines, &count, "Taking the graphics and sounds out of the ROM set...", 180 - shift, 1,
                 window_text_colour);
        return count;
    }
    add_line(lines, &count, "Drop the arcade ROM set here", 180 - shift, 2, window_text_colour);
    add_line(lines, &count, "dustmoor.zip or .7z: MAME's set, 4 Players ver MXC", 220 - shift, 1, window_text_colour);
    add_line(lines, &count, "The game takes its graphics and sounds from it, once.", 244 - shift, 1,
             window_text_colour);
    add_line(lines, &count, "Or put it beside the game, and start the game again.", 268 - shift, 1,
             window_text_colour);
    // Five lines are placed by now and the message adds at most four, which stays within the
    // array's ten.
    if (message && message[0]) {
        int next_y = 0;
        count += wrap_window_message(widths, message, 308 - shift, lines + count, &next_y);
    }
    return count;
}
