// The window that asks the user for the ROM set when no assets were found.
// The search, the texts and their layout live here; the window itself (SDL)
// belongs to the host, which installs it as rom_set_window_display.
#pragma once

#include <cstddef>

// Searches the --game path, the base path and the data folder for the set and
// converts it into the pack at pack_path; failing that, the window asks for
// it. True when the pack was written; false when the user closed the window
// or no window could be shown.
bool run_rom_set_window(const char* window_title, const char* base_path, const char* data_folder,
                        const char* pack_path, const char* last_pack_message, const char* game_path);

// The window's part: shows it, converts what is dropped on it into the pack
// and returns true once a conversion succeeded; false when it was closed or
// could not open (the hook shows its own message then). `message` (600 bytes)
// holds the searches' message and receives the conversions' ones.
typedef bool (*rom_set_window_display_hook)(const char* window_title, const char* base_path, const char* pack_path,
                                            char* message, size_t message_size);
extern rom_set_window_display_hook rom_set_window_display;

// The title the window and its message box carry (set by the host for its edition).
extern const char* rom_set_window_title;

// The text that tells why the window did not open, with the message.
void rom_set_window_missing_text(const char* message, char* text, size_t size);

// The window's font: the widths of the 95 glyphs of the characters 0x20-0x7E.
constexpr int window_font_glyphs = 95;
constexpr int window_width = 640;
constexpr int window_height = 448;

// A glyph's width: 1 plus the rightmost column of its 16 x 16 cell that holds
// a pixel whose colour is not black (0 for an empty cell); the space is 4.
// `pixels` are 32-bit, `pitch` in pixels.
void measure_window_font(const unsigned* pixels, int width, int height, int pitch, int widths[window_font_glyphs]);

// The width of a text (its first `length` characters) at a scale.
int window_text_width(const int widths[window_font_glyphs], const char* text, int length, int scale);

// One line of a window screen.
enum window_colour { window_title_colour = 0, window_text_colour = 1, window_message_colour = 2 };
struct window_text_line {
    const char* text;
    int length;
    int y;
    int scale;
    int colour;
};

// Splits a message into at most four lines 20 pixels apart from y, each at
// most 592 pixels wide, broken after a space, "/" or "\" where one fits.
// Returns the number of lines; *next_y the y below the last.
int wrap_window_message(const int widths[window_font_glyphs], const char* text, int y, window_text_line lines[4],
                        int* next_y);

// The lines of the prompt screen (with the message) or the busy screen.
// Returns their number (at most 10).
int window_screen_lines(const int widths[window_font_glyphs], const char* title, const char* message, bool busy,
                        window_text_line lines[10]);
