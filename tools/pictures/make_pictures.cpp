// Draws the pictures the programs read beside themselves and writes them as
// 24-bit BMP files into the given folder:
// - font.bmp: the ROM-set window's font, a grid of 16 x 16 cells, 16 a row,
//   for the characters 0x20-0x7E, white on black;
// - input_prompts.bmp: the CONTROLS screen's glyph sheet, 16 x 16 cells on
//   magenta (transparent), 34 columns by 19 rows: key caps, gamepad buttons,
//   the d-pad, shoulders, triggers, sticks and the PlayStation symbols at the
//   cells the programs cut them from.
// - tarnwickports.bmp: the splash that opens the extended edition, 288 x 224:
//   a harbour at dusk under the studio's name.
// Everything here is drawn from the tables of this folder.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pictures/window_font_glyphs.h"

namespace {

struct picture {
    int width, height;
    std::vector<uint32_t> pixels; // 0xRRGGBB
};

picture make_picture(int width, int height, uint32_t fill)
{
    return picture{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), fill)};
}

void put(picture& p, int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < p.width && y < p.height)
        p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = colour;
}

bool write_bmp(const picture& p, const std::string& path)
{
    size_t row_bytes = (size_t(p.width) * 3 + 3) & ~size_t(3);
    size_t image_bytes = row_bytes * size_t(p.height);
    std::vector<uint8_t> file(54 + image_bytes, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        file[at] = uint8_t(v);
        file[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(p.width));
    put32(22, uint32_t(p.height));
    put16(26, 1);
    put16(28, 24);
    put32(34, uint32_t(image_bytes));
    put32(38, 2835); // 72 dots an inch
    put32(42, 2835);
    // Bottom-up rows of blue, green, red.
    for (int y = 0; y < p.height; ++y) {
        uint8_t* row = file.data() + 54 + size_t(p.height - 1 - y) * row_bytes;
        for (int x = 0; x < p.width; ++x) {
            uint32_t c = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
            row[3 * x] = uint8_t(c);
            row[3 * x + 1] = uint8_t(c >> 8);
            row[3 * x + 2] = uint8_t(c >> 16);
        }
    }
    std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---- font.bmp ----

picture draw_window_font()
{
    picture font = make_picture(256, 96, 0x000000);
    for (int c = 0x20; c <= 0x7E; ++c) {
        const char* glyph = window_font_glyphs[c - 0x20];
        // The glyph's leftmost lit column goes to the cell's left edge.
        int left = 99;
        for (int at = 0, column = 0; glyph[at]; ++at, ++column) {
            if (glyph[at] == '/')
                column = -1;
            else if (glyph[at] == '#' && column < left)
                left = column;
        }
        int cell_x = ((c - 0x20) % 16) * 16, cell_y = ((c - 0x20) / 16) * 16;
        int row = 0, column = 0;
        for (const char* at = glyph; *at; ++at) {
            if (*at == '/') {
                ++row;
                column = 0;
                continue;
            }
            if (*at == '#')
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        put(font, cell_x + 2 * (column - left) + dx, cell_y + 2 * row + dy, 0xFFFFFF);
            ++column;
        }
    }
    return font;
}

// ---- input_prompts.bmp ----

constexpr uint32_t transparent = 0xFF00FF;
constexpr int sheet_columns = 34, sheet_rows = 19;

// The labels' font: 3 x 5, capitals, digits and the key caps' signs; five
// rows of three, '#' lit.
struct small_glyph {
    char c;
    const char* rows;
};
constexpr small_glyph small_glyphs[] = {
    {'A', ".#. #.# ### #.# #.#"},
    {'B', "##. #.# ##. #.# ##."},
    {'C', ".## #.. #.. #.. .##"},
    {'D', "##. #.# #.# #.# ##."},
    {'E', "### #.. ##. #.. ###"},
    {'F', "### #.. ##. #.. #.."},
    {'G', ".## #.. #.# #.# .##"},
    {'H', "#.# #.# ### #.# #.#"},
    {'I', "### .#. .#. .#. ###"},
    {'J', "..# ..# ..# #.# .#."},
    {'K', "#.# #.# ##. #.# #.#"},
    {'L', "#.. #.. #.. #.. ###"},
    {'M', "#.# ### ### #.# #.#"},
    {'N', "##. #.# #.# #.# #.#"},
    {'O', ".#. #.# #.# #.# .#."},
    {'P', "##. #.# ##. #.. #.."},
    {'Q', ".#. #.# #.# ##. .##"},
    {'R', "##. #.# ##. #.# #.#"},
    {'S', ".## #.. .#. ..# ##."},
    {'T', "### .#. .#. .#. .#."},
    {'U', "#.# #.# #.# #.# ###"},
    {'V', "#.# #.# #.# #.# .#."},
    {'W', "#.# #.# ### ### #.#"},
    {'X', "#.# #.# .#. #.# #.#"},
    {'Y', "#.# #.# .#. .#. .#."},
    {'Z', "### ..# .#. #.. ###"},
    {'0', "### #.# #.# #.# ###"},
    {'1', ".#. ##. .#. .#. ###"},
    {'2', "##. ..# .#. #.. ###"},
    {'3', "##. ..# .#. ..# ##."},
    {'4', "#.# #.# ### ..# ..#"},
    {'5', "### #.. ##. ..# ##."},
    {'6', ".## #.. ### #.# ###"},
    {'7', "### ..# .#. .#. .#."},
    {'8', "### #.# ### #.# ###"},
    {'9', "### #.# ### ..# ##."},
    {'-', "... ... ### ... ..."},
    {'=', "... ### ... ### ..."},
    {'[', "##. #.. #.. #.. ##."},
    {']', ".## ..# ..# ..# .##"},
    {'\\', "#.. #.. .#. ..# ..#"},
    {'\'', ".#. .#. ... ... ..."},
    {';', "... .#. ... .#. #.."},
    {',', "... ... ... .#. #.."},
    {'.', "... ... ... ... .#."},
    {'/', "..# ..# .#. #.. #.."},
};

constexpr bool small_glyphs_whole()
{
    for (const small_glyph& g : small_glyphs) {
        for (int k = 0; k < 19; ++k)
            if (g.rows[k] == 0 || (k % 4 == 3 ? g.rows[k] != ' ' : g.rows[k] != '#' && g.rows[k] != '.'))
                return false;
        if (g.rows[19] != 0)
            return false;
    }
    return true;
}
static_assert(small_glyphs_whole(), "every small glyph has 5 rows of 3");

const char* small_glyph_rows(char c)
{
    for (const small_glyph& g : small_glyphs)
        if (g.c == c)
            return g.rows;
    return nullptr;
}

int small_text_width(const char* text, int scale) { return int(std::strlen(text)) * 4 * scale - scale; }

// Text with its top left at (x, y), each pixel scale x scale.
void draw_small_text(picture& p, int x, int y, const char* text, uint32_t colour, int scale = 1)
{
    for (; *text; ++text, x += 4 * scale) {
        const char* rows = small_glyph_rows(*text);
        if (!rows)
            continue;
        for (int k = 0; k < 15; ++k)
            if (rows[k / 3 * 4 + k % 3] == '#')
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        put(p, x + (k % 3) * scale + dx, y + (k / 3) * scale + dy, colour);
    }
}

// Text centred on the point (cx, cy) given in half pixels (so that an even
// span centres too).
void draw_centred_text(picture& p, int cx2, int cy2, const char* text, uint32_t colour, int scale = 1)
{
    int w = small_text_width(text, scale), h = 5 * scale;
    draw_small_text(p, (cx2 - w) / 2, (cy2 - h) / 2, text, colour, scale);
}

void fill_rect(picture& p, int x, int y, int w, int h, uint32_t colour)
{
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            put(p, x + dx, y + dy, colour);
}

// A rectangle with its corners cut by `corner` pixels on the diagonal.
bool in_rounded(int dx, int dy, int w, int h, int corner)
{
    int ex = dx < corner ? corner - dx : dx >= w - corner ? dx - (w - 1 - corner) : 0;
    int ey = dy < corner ? corner - dy : dy >= h - corner ? dy - (h - 1 - corner) : 0;
    return ex + ey <= corner;
}

void fill_rounded(picture& p, int x, int y, int w, int h, int corner, uint32_t colour)
{
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            if (in_rounded(dx, dy, w, h, corner))
                put(p, x + dx, y + dy, colour);
}

// A disc centred in a square of `size` pixels at (x, y).
void fill_disc(picture& p, int x, int y, int size, double radius, uint32_t colour)
{
    double centre = size / 2.0;
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) {
            double ox = dx + 0.5 - centre, oy = dy + 0.5 - centre;
            if (ox * ox + oy * oy <= radius * radius)
                put(p, x + dx, y + dy, colour);
        }
}

int cell_x(int column) { return column * 16; }
int cell_y(int row) { return row * 16; }

// ---- key caps ----

constexpr uint32_t cap_outline = 0x202024, cap_face = 0xE6E6E0, cap_side = 0x9A9A96, cap_label = 0x1C1C20;

// A key cap `cells` wide at cell (row, column) with a label or, for an
// arrow key, an arrow (direction 0 up, 1 right, 2 down, 3 left).
void draw_key(picture& p, int row, int column, int cells, const char* label, int arrow = -1)
{
    int x = cell_x(column), y = cell_y(row), w = 16 * cells;
    fill_rounded(p, x, y, w, 16, 3, cap_outline);
    fill_rounded(p, x + 1, y + 1, w - 2, 14, 2, cap_side);
    fill_rounded(p, x + 2, y + 1, w - 4, 11, 2, cap_face);
    if (arrow >= 0) {
        // A filled triangle of 4 rows around the face's centre.
        for (int k = 0; k < 4; ++k)
            for (int t = -k; t <= k; ++t) {
                int along = k - 2, across = t; // along the arrow, tip first
                int ax = 0, ay = 0;
                switch (arrow) {
                case 0: ax = across, ay = along; break;
                case 1: ax = -along - 1, ay = across; break;
                case 2: ax = across, ay = -along - 1; break;
                default: ax = along, ay = across; break;
                }
                put(p, x + w / 2 + ax, y + 6 + ay, cap_label);
            }
        return;
    }
    draw_centred_text(p, 2 * x + w, 2 * y + 13, label, cap_label);
}

// One-cell keys side by side from a column, one a character.
void draw_key_row(picture& p, int row, int column, const char* characters)
{
    for (int k = 0; characters[k]; ++k) {
        char label[2] = {characters[k], 0};
        draw_key(p, row, column + k, 1, label);
    }
}

void draw_keys(picture& p)
{
    const char* function_keys[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    draw_key(p, 0, 17, 1, "ESC");
    for (int k = 0; k < 12; ++k)
        draw_key(p, 0, 18 + k, 1, function_keys[k]);
    draw_key_row(p, 1, 17, "1234567890");
    draw_key(p, 1, 27, 1, "-");
    draw_key(p, 1, 29, 1, "=");
    draw_key(p, 1, 32, 2, "BKSP");
    draw_key_row(p, 2, 17, "QWERTYUIOP[]");
    draw_key(p, 2, 31, 1, "\\");
    draw_key_row(p, 3, 18, "ASDFGHJKL'");
    draw_key(p, 3, 30, 1, ";");
    draw_key(p, 3, 32, 2, "ENTER");
    draw_key_row(p, 4, 19, "ZXCVBNM,.");
    draw_key(p, 4, 29, 1, "/");
    draw_key(p, 4, 30, 1, nullptr, 0);
    draw_key(p, 4, 31, 1, nullptr, 1);
    draw_key(p, 4, 32, 1, nullptr, 2);
    draw_key(p, 4, 33, 1, nullptr, 3);
    draw_key(p, 5, 17, 2, "ALT");
    draw_key(p, 5, 19, 2, "TAB");
    draw_key(p, 5, 21, 2, "DEL");
    draw_key(p, 5, 23, 2, "END");
    draw_key(p, 6, 17, 2, "CTRL");
    draw_key(p, 6, 19, 2, "CAPS");
    draw_key(p, 6, 21, 2, "HOME");
    draw_key(p, 6, 23, 2, "PGUP");
    draw_key(p, 6, 25, 2, "PGDN");
    draw_key(p, 6, 32, 2, "SPACE");
    draw_key(p, 7, 17, 2, "SHIFT");
    draw_key(p, 7, 19, 2, "INS");
    draw_key(p, 7, 25, 2, "PAUSE");
}

// ---- gamepad ----

constexpr uint32_t pad_outline = 0x18181C, pad_body = 0x4A4A50, pad_light = 0xF4F4F0;

// A round button: a dark ring, its face and a label centred on it (the
// small font at `scale`), with a dark shadow under a light label.
void draw_round_button(picture& p, int row, int column, double face_radius, uint32_t face, const char* label,
                       uint32_t label_colour, int scale)
{
    int x = cell_x(column), y = cell_y(row);
    fill_disc(p, x, y, 16, face_radius + 1.1, pad_outline);
    fill_disc(p, x, y, 16, face_radius, face);
    if (label_colour == pad_light)
        draw_centred_text(p, 2 * x + 16 + 1, 2 * y + 16 + 1, label, pad_outline, scale);
    draw_centred_text(p, 2 * x + 16, 2 * y + 16, label, label_colour, scale);
}

// The d-pad with one arm lit (0 up, 1 right, 2 down, 3 left).
void draw_dpad(picture& p, int row, int column, int lit)
{
    int x = cell_x(column), y = cell_y(row);
    fill_rect(p, x + 4, y, 8, 16, pad_outline);
    fill_rect(p, x, y + 4, 16, 8, pad_outline);
    fill_rect(p, x + 5, y + 1, 6, 14, pad_body);
    fill_rect(p, x + 1, y + 5, 14, 6, pad_body);
    const int arm[4][4] = {{5, 1, 6, 5}, {10, 5, 5, 6}, {5, 10, 6, 5}, {1, 5, 5, 6}};
    fill_rect(p, x + arm[lit][0], y + arm[lit][1], arm[lit][2], arm[lit][3], pad_light);
}

// A small button with a label: the shoulders, triggers and the middle buttons.
void draw_label_button(picture& p, int row, int column, const char* label, bool trigger)
{
    int x = cell_x(column), y = cell_y(row);
    if (trigger) {
        // A trigger: taller, rounder at its top.
        fill_rounded(p, x + 1, y + 1, 14, 14, 4, pad_outline);
        fill_rounded(p, x + 2, y + 2, 12, 12, 3, pad_body);
        fill_rect(p, x + 2, y + 12, 12, 2, pad_body);
        draw_centred_text(p, 2 * x + 16, 2 * y + 17, label, pad_light);
    } else {
        fill_rounded(p, x, y + 3, 16, 10, 3, pad_outline);
        fill_rounded(p, x + 1, y + 4, 14, 8, 2, pad_body);
        draw_centred_text(p, 2 * x + 16, 2 * y + 16, label, pad_light);
    }
}

// A stick: a dark ring, a lighter top and its letter.
void draw_stick(picture& p, int row, int column, const char* label)
{
    draw_round_button(p, row, column, 6.9, pad_body, "", pad_body, 1);
    fill_disc(p, cell_x(column), cell_y(row), 16, 4.9, 0x707078);
    draw_centred_text(p, 2 * cell_x(column) + 16, 2 * cell_y(row) + 16, label, pad_light);
}

// The PlayStation face buttons: a dark button cell, and beside it the
// symbol alone, drawn over the button.
void draw_playstation_symbol(picture& p, int row, int column, char symbol)
{
    int x = cell_x(column), y = cell_y(row);
    switch (symbol) {
    case 't': { // triangle, green
        const uint32_t colour = 0x3CDCA0;
        for (int k = 0; k <= 7; ++k) {
            int half = (k * 4 + 3) / 7; // 0 at the tip, 4 at the base
            put(p, x + 8 - half, y + 4 + k, colour);
            put(p, x + 7 + half, y + 4 + k, colour);
            if (k == 7)
                for (int dx = 8 - half; dx <= 7 + half; ++dx)
                    put(p, x + dx, y + 4 + k, colour);
        }
        break;
    }
    case 'c': { // circle, red
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx) {
                double ox = dx + 0.5 - 8, oy = dy + 0.5 - 8, d = ox * ox + oy * oy;
                if (d <= 4.2 * 4.2 && d >= 2.6 * 2.6)
                    put(p, x + dx, y + dy, 0xFF5A5A);
            }
        break;
    }
    case 's': { // square, pink
        for (int k = 0; k < 8; ++k) {
            put(p, x + 4 + k, y + 4, 0xF08CD2);
            put(p, x + 4 + k, y + 11, 0xF08CD2);
            put(p, x + 4, y + 4 + k, 0xF08CD2);
            put(p, x + 11, y + 4 + k, 0xF08CD2);
        }
        break;
    }
    default: { // cross, blue
        for (int k = 0; k < 8; ++k) {
            put(p, x + 4 + k, y + 4 + k, 0x82AAFF);
            put(p, x + 11 - k, y + 4 + k, 0x82AAFF);
            put(p, x + 5 + k, y + 4 + k, 0x82AAFF);
            put(p, x + 10 - k, y + 4 + k, 0x82AAFF);
        }
        break;
    }
    }
}

void draw_pad(picture& p)
{
    draw_round_button(p, 0, 4, 6.9, 0x3CA03C, "A", pad_light, 2);
    draw_round_button(p, 0, 5, 6.9, 0xD23C3C, "B", pad_light, 2);
    draw_round_button(p, 0, 6, 6.9, 0x3C78DC, "X", pad_light, 2);
    draw_round_button(p, 0, 7, 6.9, 0xDCB41E, "Y", pad_light, 2);
    for (int arm = 0; arm < 4; ++arm)
        draw_dpad(p, 1, 1 + arm, arm);
    draw_round_button(p, 18, 2, 6.4, 0xC8C8D0, "G", pad_outline, 1); // guide
    draw_label_button(p, 18, 4, "BK", false);
    draw_label_button(p, 18, 5, "ST", false);
    draw_label_button(p, 18, 6, "M1", false);
    draw_label_button(p, 18, 7, "LB", false);
    draw_label_button(p, 18, 8, "RB", false);
    draw_label_button(p, 18, 9, "LT", true);
    draw_label_button(p, 18, 10, "RT", true);
    draw_stick(p, 12, 16, "L");
    draw_stick(p, 14, 16, "R");
    const int buttons[4] = {17, 19, 21, 23};
    const char symbols[4] = {'t', 'c', 's', 'x'};
    for (int k = 0; k < 4; ++k) {
        draw_round_button(p, 16, buttons[k], 6.9, 0x2A2A30, "", pad_outline, 1);
        draw_playstation_symbol(p, 16, buttons[k] + 1, symbols[k]);
    }
    draw_label_button(p, 18, 17, "L2", true);
    draw_label_button(p, 18, 18, "R2", true);
    draw_label_button(p, 18, 19, "L1", false);
    draw_label_button(p, 18, 20, "R1", false);
}

picture draw_glyph_sheet()
{
    picture sheet = make_picture(16 * sheet_columns, 16 * sheet_rows, transparent);
    draw_keys(sheet);
    draw_pad(sheet);
    return sheet;
}

// ---- tarnwickports.bmp ----

uint32_t mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

// The columns of a window-font glyph's grid (its longest row).
int glyph_columns(const char* glyph)
{
    int widest = 0, column = 0;
    for (const char* at = glyph; *at; ++at) {
        column = *at == '/' ? 0 : column + 1;
        widest = column > widest ? column : widest;
    }
    return widest;
}

// A text of the window font, each grid pixel `scale` x `scale` and one grid
// column between glyphs (a space four), centred on x `cx`, its top at y.
void draw_font_text(picture& p, int cx, int y, const char* text, int scale, uint32_t colour)
{
    auto advance = [](char c) { return c == ' ' ? 4 : glyph_columns(window_font_glyphs[c - 0x20]) + 1; };
    int width = -scale;
    for (const char* c = text; *c; ++c)
        width += scale * advance(*c);
    int x = cx - width / 2;
    for (const char* c = text; *c; x += scale * advance(*c), ++c) {
        int row = 0, column = 0;
        for (const char* at = window_font_glyphs[*c - 0x20]; *at; ++at) {
            if (*at == '/') {
                ++row;
                column = 0;
                continue;
            }
            if (*at == '#')
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        put(p, x + scale * column + dx, y + scale * row + dy, colour);
            ++column;
        }
    }
}

picture draw_splash_picture()
{
    constexpr int width = 288, height = 224, horizon = 132;
    picture p = make_picture(width, height, 0);
    // Sky from deep blue to the sunset's orange, sea below the horizon.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t colour;
            if (y < horizon)
                colour = mix(0x141C48, 0xF08A3C, double(y) / horizon);
            else
                colour = mix(0x2A3A66, 0x0A1024, double(y - horizon) / (height - horizon));
            put(p, x, y, colour);
        }
    // The sun on the horizon and its broken reflection.
    fill_disc(p, 144 - 22, horizon - 22, 44, 21.5, 0xFFD070);
    for (int y = horizon + 2; y < height - 40; y += 4) {
        int half = 26 - (y - horizon) / 4;
        for (int x = 144 - half; half > 0 && x < 144 + half; ++x)
            if ((x * 7 + y * 3) % 11 < 6)
                put(p, x, y, 0xE8A050);
    }
    // The moor's hills behind the port, darker nearer.
    for (int x = 0; x < width; ++x) {
        int far = horizon - 14 - int(10 * std::sin(x / 23.0) + 6 * std::sin(x / 9.0 + 1));
        int near = horizon - 4 - int(7 * std::sin(x / 31.0 + 2));
        for (int y = far; y < horizon; ++y)
            put(p, x, y, y < near ? 0x3A2A3E : 0x1C1624);
    }
    // The quay with its posts and a lamp.
    fill_rect(p, 0, horizon + 22, 116, 6, 0x1A1218);
    for (int x = 6; x < 116; x += 22)
        fill_rect(p, x, horizon + 28, 4, 14, 0x1A1218);
    fill_rect(p, 98, horizon - 6, 2, 28, 0x1A1218);
    fill_disc(p, 95, horizon - 11, 8, 3.6, 0xFFE8A0);
    // The names.
    draw_font_text(p, width / 2 + 1, 25, "TARNWICK", 4, 0x000000);
    draw_font_text(p, width / 2, 24, "TARNWICK", 4, 0xFFF0D8);
    draw_font_text(p, width / 2 + 1, 183, "PORTS", 4, 0x000000);
    draw_font_text(p, width / 2, 182, "PORTS", 4, 0xFFF0D8);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_pictures FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    bool written = write_bmp(draw_window_font(), folder + "font.bmp");
    written = write_bmp(draw_glyph_sheet(), folder + "input_prompts.bmp") && written;
    written = write_bmp(draw_splash_picture(), folder + "tarnwickports.bmp") && written;
    if (!written) {
        std::fprintf(stderr, "make_pictures: the pictures cannot be written into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
