// The overlay's primitives on the host frame: rectangles, the game's small
// font from the tile ROM, its large font from the program's character table,
// a tiny pixel font, and the splash that opens the program.
#include "extended/overlay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "assets/assets_loader.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/wide_picture.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

// No presentation until the host resets the front end at the program's
// start: a board run without a host (a test of the game's own flow) runs the
// game as the board does.
splash_state_record splash_state = {splash_not_started, 0, 0};
// The pixels come from malloc in read_bmp and belong to this record. A null pointer means no
// picture is loaded, and draw_half_splash then leaves the canvas black.
bmp_picture splash_picture = {nullptr, 0, 0};

namespace {

constexpr int board_width = 288;
constexpr int board_height = 224;
// The large font: four tile words a character from this program address.
constexpr uint32_t large_font_table = 0x9030;
constexpr uint32_t splash_palette_data = 0x00E7CC;
constexpr uint32_t splash_palette_ram = 0x140480;
constexpr uint32_t splash_rider_records = 0x180300;
// The longest wait in state 1 of step_splash, which goes on to the riders earlier when the game's
// own sequence gets far enough.
constexpr int splash_watch_frames = 600;
// draw_splash writes its fade with the literals 20, 140 and 160, so a new length here needs new
// numbers there too.
constexpr int splash_picture_frames = 160;

// The texts drawn since start_overlay_text_log; a longer list is cut.
struct text_log_record {
    bool on;
    size_t length;
    char text[16384];
};
text_log_record text_log;

// Logs one text as a line of position, size, colour and text. A line that doesn't fit is dropped
// whole, though a shorter one after it may still go in.
void note_text(int x, int y, int size, uint32_t colour, const char* text)
{
    if (!text_log.on)
        return;
    // The room counts the terminating zero but snprintf's result doesn't, hence the strict
    // comparison below. With 4 bytes left, a line of 3 characters fits and one of 4 is cut off
    // again at the old length.
    size_t room = sizeof text_log.text - text_log.length;
    int written = std::snprintf(text_log.text + text_log.length, room, "%d %d %d %06X %s\n", x, y, size,
                                unsigned(colour), text);
    if (written > 0 && size_t(written) < room)
        text_log.length += size_t(written);
    else
        text_log.text[text_log.length] = 0;
}

// Pixel value 1-15 of a glyph: its brightness in 256ths.
constexpr int glyph_brightness[16] = {0, 288, 272, 252, 228, 200, 176, 152, 48, 228, 228, 228, 228, 228, 228, 228};

// ":", "<" and ">": "1" is pixel value 2, "B" value 8.
const char* const extra_glyphs[3][8] = {
    {"........", "...11...", "...11B..", "....BB..", "...11...", "...11B..", "....BB..", "........"},
    {".....11.", "....11B.", "...11B..", "..11B...", "...11...", "....11..", ".....11.", "......B."},
    {".11.....", "..11....", "...11...", "....11..", "...11B..", "..11B...", ".11B....", "..B....."},
};

// The five rows of a glyph must be equally long strings: pixel_glyph_width measures the first one,
// and draw_pixel_text indexes the others with that width.
struct pixel_glyph {
    char ch;
    const char* rows[5];
};
// The version line's font; any other character is two columns of space.
const pixel_glyph pixel_font[] = {
    {'@', {".###.", "#...#", "#.###", "#....", ".###."}},
    {'a', {"...", "##.", "..#", "###", "###"}},
    {'c', {"...", ".##", "#..", "#..", ".##"}},
    {'i', {"#", ".", "#", "#", "#"}},
    {'k', {"#..", "#.#", "##.", "#.#", "#.#"}},
    {'n', {"...", "##.", "#.#", "#.#", "#.#"}},
    {'r', {"...", "#.#", "##.", "#..", "#.."}},
    {'t', {".#.", "###", ".#.", ".#.", ".##"}},
    {'w', {".....", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {'1', {".#", "##", ".#", ".#", ".#"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "##."}},
    {'.', {".", ".", ".", ".", "#"}},
    {'-', {"..", "..", "##", "..", ".."}},
};

const pixel_glyph* find_pixel_glyph(char ch)
{
    for (const pixel_glyph& glyph : pixel_font)
        if (glyph.ch == ch)
            return &glyph;
    return nullptr;
}

int pixel_glyph_width(const pixel_glyph* glyph) { return glyph ? int(std::strlen(glyph->rows[0])) : 2; }

// The canvas pixel at overlay (x, y), or null outside the drawable area.
uint32_t* canvas_pixel(const frame_canvas_view& canvas, int x, int y)
{
    // Overlay x 0 is the board picture's left column, so negative x reaches into the left
    // extension. With left_extra 40, x -40 is canvas column 0 and x -41 is outside. Drawing code
    // relies on this test for its clipping.
    if (y < 0 || y >= board_height || x < -canvas.left_extra || x >= board_width + canvas.right_extra)
        return nullptr;
    // The stride counts pixels, not bytes, as it is added to a uint32_t pointer.
    return canvas.pixels + size_t(y) * size_t(canvas.stride) + size_t(x + canvas.left_extra);
}

int canvas_width(const frame_canvas_view& canvas) { return canvas.left_extra + board_width + canvas.right_extra; }

// Scales each of the three channels by brightness / 256 and clamps it, because glyph_brightness
// goes above 256: 255 * 288 / 256 is 286 and becomes 255, while 128 becomes 144.
uint32_t scale_channels(uint32_t rgb, int brightness)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t c = ((rgb >> shift) & 0xFF) * uint32_t(brightness) / 256;
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

uint16_t palette_word(int index)
{
    // Palette RAM holds its words high byte first. The remainder wraps an index past the end back
    // to the start.
    const uint8_t* p = board.palette_ram + (size_t(index) * 2) % palette_ram_size;
    return uint16_t(p[0] << 8 | p[1]);
}

// The colour of a glyph pixel of value v (1-15).
uint32_t glyph_pixel_colour(uint32_t colour, int v, bool shadow)
{
    if (shadow)
        return 0x000000;
    // Colours from game_colour up name a palette of 16 entries in their low seven bits: palette 2
    // with pixel value 3 reads entry 35. If entry 1 of that palette is black, bit 15 aside, the
    // palette counts as unfilled and shades of white are used, so the text still shows.
    if (colour >= game_colour) {
        int p = int(colour - game_colour) & 0x7F;
        if ((palette_word(p * 16 + 1) & 0x7FFF) != 0)
            return palette_colour_rgb(p * 16 + v);
        return scale_channels(0xFFFFFF, glyph_brightness[v]);
    }
    return scale_channels(colour & 0xFFFFFF, glyph_brightness[v]);
}

// The pixel value (0-15) of pixel (px, py) of a glyph code, 0 where it has none.
int glyph_pixel(uint32_t code, int px, int py)
{
    // Codes from glyph_colon to glyph_greater index extra_glyphs directly, so they have to stay
    // consecutive and in that table's order.
    if (code >= glyph_colon) {
        if (code > glyph_greater)
            return 0;
        char c = extra_glyphs[code - glyph_colon][py][px];
        return c == '1' ? 2 : c == 'B' ? 8 : 0;
    }
    // A tile takes 32 bytes: eight rows of four bytes, one byte for each bit plane. Row 3 of code
    // 2 starts at 2 * 32 + 3 * 4 = 76.
    size_t offset = size_t(code) * 32 + size_t(py) * 4;
    if (offset + 4 > tile_rom_size)
        return 0;
    // The leftmost pixel is bit 7 of each plane byte, and plane 0 gives the lowest bit of the
    // value. A pixel set in planes 1 and 3 only has value 10.
    int bit = 7 - px, v = 0;
    for (int plane = 0; plane < 4; ++plane)
        v |= ((tile_rom[offset + plane] >> bit) & 1) << plane;
    return v;
}

// The large font's word k (0-3) of a character; false where the program lacks it.
bool large_font_word(unsigned char ch, int k, uint16_t* word)
{
    // Eight bytes a character, indexed by its character code: 'A' (0x41) starts at 0x9030 + 0x208
    // = 0x9238, and its word 1 is at 0x923A.
    uint32_t address = large_font_table + 8 * uint32_t(ch) + 2 * uint32_t(k);
    const uint8_t* high = find_program_byte(address);
    const uint8_t* low = find_program_byte(address + 1);
    if (!high || !low)
        return false;
    *word = uint16_t(*high << 8 | *low);
    return true;
}

unsigned char upper(unsigned char ch) { return ch >= 'a' && ch <= 'z' ? uint8_t(ch - 32) : ch; }

int centred_x(const frame_canvas_view& canvas, int width)
{
    // Centres on the whole canvas, then shifts back to overlay coordinates. A width of 80 gives x
    // 104 with 40 extra columns on both sides, but 144 with 80 extra columns on the right only.
    return (canvas.left_extra + canvas.right_extra + board_width - width) / 2 - canvas.left_extra;
}

uint32_t read_le(const uint8_t* p, int bytes)
{
    // Starts at the last byte, the most significant one. At most four bytes fit the result.
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | p[k];
    return v;
}

// One row per animation frame: the tile word of a rider's first sprite, the bits merged into the
// second sprite's first word, the second sprite's tile word, and its x offset from the first.
const int splash_rider_frames[8][4] = {
    {0x1000, 0xD100, 0x1100, -40}, {0x1020, 0xD100, 0x1102, -40}, {0x1040, 0xD100, 0x1104, -48},
    {0x1060, 0xD000, 0x1106, -50}, {0x1080, 0xD000, 0x1107, -48}, {0x10A0, 0xD100, 0x1108, -48},
    {0x10C0, 0xD100, 0x110A, -48}, {0x10E0, 0xD100, 0x110C, -40},
};
const int splash_rider_sway[8] = {0, 1, 2, 3, 2, 1, 0, -1};

// Valid only after state 0 of step_splash has saved the flag; before that it would write whatever
// the record was reset to.
void restore_short_attract_flag() { write_work_byte(front_end_flag_104160, splash_state.saved_flag); }

} // namespace

uint32_t cursor_colour()
{
    // The palette can make the highlighted and normal colours look the same. They are compared
    // over all 15 visible pixel values, and if none differs the fixed overlay_highlight keeps the
    // cursor visible.
    for (int v = 1; v < 16; ++v)
        if (glyph_pixel_colour(colour_highlighted, v, false) != glyph_pixel_colour(colour_normal, v, false))
            return colour_highlighted;
    return overlay_highlight;
}

uint32_t row_colour(bool highlighted) { return highlighted ? cursor_colour() : colour_normal; }

void fill_rect(const frame_canvas_view& canvas, int x, int y, int w, int h, uint32_t colour)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (uint32_t* p = canvas_pixel(canvas, col, row))
                *p = colour;
}

// Darkens in place by factor / 256, so overlapping calls add up: 128 turns 255 into 127, and a
// second pass makes it 63. The factor must not exceed 256, as a channel is masked here, not
// clamped.
void dim_rect(const frame_canvas_view& canvas, int x, int y, int w, int h, int factor)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (uint32_t* p = canvas_pixel(canvas, col, row)) {
                uint32_t out = 0;
                for (int shift = 0; shift <= 16; shift += 8)
                    out |= (((*p >> shift) & 0xFF) * uint32_t(factor) / 256 & 0xFF) << shift;
                *p = out;
            }
}

void draw_glyph_cell(const frame_canvas_view& canvas, int x, int y, uint32_t code, uint32_t colour, bool shadow)
{
    for (int py = 0; py < 8; ++py)
        for (int px = 0; px < 8; ++px) {
            // Value 0 is transparent and leaves the canvas as it is.
            int v = glyph_pixel(code, px, py);
            if (v == 0)
                continue;
            if (uint32_t* p = canvas_pixel(canvas, x + px, y + py))
                *p = glyph_pixel_colour(colour, v, shadow);
        }
}

// Maps a character to its tile code in the small font, lower case as upper case. Space gives
// glyph_none, which callers must not draw, and a character without a glyph of its own gives 14.
int32_t glyph_of_char(unsigned char ch)
{
    ch = upper(ch);
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    // 'A' (65) becomes 17 and 'Z' (90) becomes 42.
    if (ch >= 'A' && ch <= 'Z')
        return ch - 48;
    switch (ch) {
    case '!': return 15;
    case '\'': return 43;
    case ',': return 11;
    case '-': return 12;
    case '.': return 13;
    case ':': return int32_t(glyph_colon);
    case '<': return int32_t(glyph_less);
    case '>': return int32_t(glyph_greater);
    case ' ': return glyph_none;
    default: return 14;
    }
}

void draw_string(const frame_canvas_view& canvas, int x, int y, bool large, uint32_t colour, bool shadow,
                 const char* text)
{
    // The pen moves on for every character, drawn or not, which keeps the drawn length equal to
    // text_width.
    for (const char* c = text; *c; ++c, x += large ? 16 : 8) {
        unsigned char ch = upper(static_cast<unsigned char>(*c));
        if (!large) {
            int32_t glyph = glyph_of_char(ch);
            if (glyph != glyph_none)
                draw_glyph_cell(canvas, x, y, uint32_t(glyph), colour, shadow);
            continue;
        }
        // The large font is used for digits and letters only; anything else leaves a gap 16 pixels
        // wide.
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')))
            continue;
        // Top-left, bottom-left, top-right, bottom-right.
        for (int k = 0; k < 4; ++k) {
            uint16_t word;
            // The low ten bits of the word are the tile code and the rest is dropped. A word the
            // program lacks leaves only its own quarter of the character blank.
            if (large_font_word(ch, k, &word))
                draw_glyph_cell(canvas, x + 8 * (k / 2), y + 8 * (k % 2), uint32_t((word & 0xFF) | (word & 0x300)),
                                colour, shadow);
        }
    }
}

void draw_text(const frame_canvas_view& canvas, int x, int y, int size, uint32_t colour, const char* text)
{
    note_text(x, y, size, colour, text);
    // The shadow goes first, one pixel right and down, so that the text itself covers it where
    // they overlap. Only draw_text writes to the log, so the two passes make one entry.
    draw_string(canvas, x + 1, y + 1, size >= 2, colour, true, text);
    draw_string(canvas, x, y, size >= 2, colour, false, text);
}

int text_width(const char* text, int size) { return int(std::strlen(text)) * (size >= 2 ? 16 : 8); }

void draw_text_centred(const frame_canvas_view& canvas, int y, int size, uint32_t colour, const char* text)
{
    draw_text(canvas, centred_x(canvas, text_width(text, size)), y, size, colour, text);
}

void draw_pixel_text(const frame_canvas_view& canvas, int y, uint32_t colour, const char* text)
{
    // One blank column separates characters and none follows the last, so "1." measures 2 + 1 + 1
    // = 4. The sum must match the steps of x below or the line is off centre.
    int width = 0;
    for (const char* c = text; *c; ++c)
        width += pixel_glyph_width(find_pixel_glyph(*c)) + (c[1] ? 1 : 0);
    int x = centred_x(canvas, width);
    // Size 0 marks this font in the log.
    note_text(x, y, 0, colour, text);
    for (const char* c = text; *c; ++c) {
        const pixel_glyph* glyph = find_pixel_glyph(*c);
        int w = pixel_glyph_width(glyph);
        // Pass 0 draws the black shadow one pixel right and down, and pass 1 draws the glyph over
        // it.
        if (glyph)
            for (int pass = 0; pass < 2; ++pass)
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < w; ++col)
                        if (glyph->rows[row][col] == '#')
                            if (uint32_t* p = canvas_pixel(canvas, x + col + (pass ? 0 : 1), y + row + (pass ? 0 : 1)))
                                *p = pass ? colour : 0x000000;
        x += w + 1;
    }
}

void start_overlay_text_log()
{
    text_log.on = true;
    text_log.length = 0;
    text_log.text[0] = 0;
}

// Ends logging and hands out the static buffer itself, not a copy: the next start_overlay_text_log
// empties it.
const char* take_overlay_text_log()
{
    text_log.on = false;
    return text_log.text;
}

uint32_t palette_colour_rgb(int index)
{
    // Five bits a channel, with red in the lowest five. Copying a channel's top three bits into
    // the new low bits spreads 0-31 over 0-255: 31 becomes 255, 16 becomes 132, and the word
    // 0x001F gives 0xFF0000.
    uint16_t word = palette_word(index);
    uint32_t rgb = 0;
    for (int k = 0; k < 3; ++k) {
        uint32_t c = (word >> (5 * k)) & 0x1F;
        rgb |= ((c << 3) | (c >> 2)) << (16 - 8 * k);
    }
    return rgb;
}

// Reads an uncompressed 24 or 32 bit BMP of at most max_w by max_h into 0xRRGGBB pixels, top row
// first. Any failure returns null pixels; otherwise the caller owns them and releases them with
// free_bmp.
bmp_picture read_bmp(const char* folder, const char* name, int max_w, int max_h)
{
    bmp_picture picture = {nullptr, 0, 0};
    char path[1101];
    // The folder and name are joined as they are, so the folder has to end with its separator. A
    // path too long for the buffer is refused rather than opened cut short.
    int length = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", name);
    if (length < 0 || size_t(length) >= sizeof path)
        return picture;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return picture;
    uint8_t header[54] = {};
    // Stays -1 when the header is short, lacks its "BM" mark or the seek fails, which makes the
    // acceptance test below refuse the file.
    long file_length = -1;
    if (std::fread(header, 1, sizeof header, file) == sizeof header && header[0] == 'B' && header[1] == 'M' &&
        std::fseek(file, 0, SEEK_END) == 0)
        file_length = std::ftell(file);
    uint32_t offset = read_le(header + 10, 4);
    int64_t width = int32_t(read_le(header + 18, 4));
    int64_t height = int32_t(read_le(header + 22, 4)); // 64 bits: -2^31 negates safely
    uint32_t bits = read_le(header + 28, 2);
    // A negative height means that the rows are stored from the top down; otherwise the bottom row
    // comes first.
    bool top_down = height < 0;
    int64_t rows = top_down ? -height : height;
    int64_t bytes_per_pixel = bits / 8;
    // Rows in the file are padded to a multiple of four bytes: 5 pixels of 3 bytes are 15, stored
    // as 16.
    int64_t row_bytes = (bytes_per_pixel * width + 3) / 4 * 4;
    // The header's numbers are checked before anything is allocated from them, and the file must
    // be long enough for every row. The seek to the pixels comes last, so it runs only once all
    // the rest holds.
    bool accepted = file_length >= 0 && (bits == 24 || bits == 32) && read_le(header + 30, 4) == 0 && width >= 1 &&
                    width <= max_w && rows >= 1 && rows <= max_h &&
                    int64_t(offset) + row_bytes * rows <= int64_t(file_length) &&
                    std::fseek(file, long(offset), SEEK_SET) == 0;
    if (accepted) {
        picture.pixels = static_cast<uint32_t*>(std::malloc(size_t(width * rows) * sizeof(uint32_t)));
        uint8_t* row = static_cast<uint8_t*>(std::malloc(size_t(row_bytes)));
        // If either allocation failed, the loop is skipped and the cleanup below frees the other;
        // free accepts null.
        accepted = picture.pixels && row;
        for (int64_t r = 0; accepted && r < rows; ++r) {
            if (std::fread(row, 1, size_t(row_bytes), file) != size_t(row_bytes)) {
                accepted = false;
                break;
            }
            // In a bottom-up file of 3 rows, row 0 of the file lands in output row 2.
            uint32_t* out = picture.pixels + size_t(top_down ? r : rows - 1 - r) * size_t(width);
            for (int64_t c = 0; c < width; ++c) {
                const uint8_t* p = row + c * bytes_per_pixel;
                // The file stores blue, green, red; the fourth byte of a 32 bit pixel is ignored.
                out[c] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        }
        std::free(row);
    }
    std::fclose(file);
    // A read that fails midway discards the rows already converted, so a partial picture is never
    // returned.
    if (!accepted) {
        std::free(picture.pixels);
        return {nullptr, 0, 0};
    }
    picture.width = int(width);
    picture.height = int(rows);
    return picture;
}

void free_bmp(bmp_picture& picture)
{
    std::free(picture.pixels);
    // Clearing the record makes a second call harmless and keeps the freed pointer from being
    // used.
    picture = {nullptr, 0, 0};
}

bool load_splash(const char* folder)
{
    // The old picture goes before the new one is read, so a failed load leaves none.
    free_bmp(splash_picture);
    splash_picture = read_bmp(folder, "tarnwickports.bmp", board_width, board_height);
    return splash_picture.pixels != nullptr;
}

// Leaves splash_not_started for state 0, from which the next step_splash begins. In the middle of
// a splash this would lose the saved flag.
void reset_splash() { splash_state = {0, 0, 0}; }

// Advances the splash by one frame: state 0 sets up, 1 lets the game's own sequence run, 2 moves
// the riders, 3 shows the picture. It returns 0 while there is nothing of the splash to show, 1
// during riders and picture, 2 at the end and 3 when a key skips it. The state stays as it is
// after 2 or 3, so the caller has to stop stepping.
int step_splash(int32_t menu_input)
{
    if (splash_state.state == splash_not_started)
        return 0;
    if (splash_state.state != 0)
        write_work_byte(demo_sound_enabled, 1);
    if (menu_input & (menu_press | menu_back | menu_accept)) {
        // In state 0 the flag has been neither saved nor changed yet, so there is nothing to
        // restore.
        if (splash_state.state != 0)
            restore_short_attract_flag();
        return 3;
    }
    switch (splash_state.state) {
    case 0:
        // The flag must be saved before the next line clears it.
        splash_state.saved_flag = read_work_byte(front_end_flag_104160);
        write_work_byte(front_end_flag_104160, 0);
        write_work_byte(demo_sound_enabled, 1);
        for (auto [address, value] : {std::pair<uint32_t, uint8_t>{0x5C0704, 0x24}, {0x5C0706, 0x2C},
                                      {0x5C0708, 0x34}, {0x5C070A, 0x26}, {0x5C0712, 0x04}, {0x5C0714, 0x25}})
            bus_write_word(address, value, lane_low);
        bus_write_word(0x1C0300, read_work_byte(port_1c0300_shadow) & 0x0F, lane_low);
        reset_scroll_registers();
        set_screen_flip();
        set_attract_step(8);
        splash_state.state = 1;
        splash_state.frames = 0;
        return 0;
    case 1:
        // The wait ends after 600 frames, when the step set in state 0 is no longer 8, or when
        // phase 2 reaches sequence step 5; at phase 2, step 4 it goes on.
        if (splash_state.frames < splash_watch_frames && read_work_byte(game_mode_step) == 8 &&
            (read_work_byte(game_phase) != 2 || read_work_byte(sequence_step) < 5)) {
            ++splash_state.frames;
            return 0;
        }
        // Falling through draws the riders' frame 0 in this same step, with no empty frame
        // between.
        splash_state.state = 2;
        splash_state.frames = 0;
        [[fallthrough]];
    case 2:
        // A false result means that every rider has left and its sprites are cleared, so the
        // picture can start from frame 0.
        if (!animate_splash_riders(splash_state.frames++, current_extra_width())) {
            splash_state.state = 3;
            splash_state.frames = 0;
        }
        return 1;
    default:
        // The counter runs from 0 to 159: 159 steps return 1 and the 160th restores the flag and
        // returns 2.
        if (splash_state.frames >= splash_picture_frames - 1) {
            restore_short_attract_flag();
            return 2;
        }
        ++splash_state.frames;
        return 1;
    }
}

// Places six riders of two sprites each for frame t, and returns false once all have passed the
// left edge. With extra 0 the last one is at x 41 for t 281 and at 39, below the limit of 40, for
// t 282.
bool animate_splash_riders(int t, int extra)
{
    for (uint32_t k = 0; k < 64; ++k) {
        const uint8_t* high = find_program_byte(splash_palette_data + 2 * k);
        const uint8_t* low = find_program_byte(splash_palette_data + 2 * k + 1);
        if (high && low)
            bus_write_word(splash_palette_ram + 2 * k, uint16_t(*high << 8 | *low), lane_both);
    }
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        uint32_t first = splash_rider_records + 256 * uint32_t(i), second = first + 0x80;
        // Rider i starts at extra + 464 + 56 * i and moves left by 2.5 pixels a frame. The sum is
        // kept in half pixels until the division, so the half steps aren't lost.
        int x = (2 * extra - 5 * t + 928 + 112 * i) / 2;
        if (x < 40 - extra) {
            write_sprite_word(first, 0);
            write_sprite_word(second, 0);
            continue;
        }
        any = true;
        // Each animation frame lasts three ticks, and the 5 * i keeps the riders from moving in
        // unison: at t 4, rider 0 shows frame 1 and rider 1 frame 3.
        const int* frame = splash_rider_frames[((t + 5 * i) / 3) % 8];
        int y = (i % 2 == 0 ? 70 : 118) + splash_rider_sway[(t + 3 * i) % 8];
        uint16_t attributes = uint16_t((i & 3) | 0x84);
        // The low bits number the twelve sprites from 4 to 15, two to a rider, without a repeat:
        // rider 5 takes 14 and 15.
        write_sprite_word(first, uint16_t(0xDB00 | (2 * i + 4)));
        write_sprite_word(first + 0x04, uint16_t(frame[0]));
        write_sprite_word(first + 0x08, uint16_t(y));
        write_sprite_word(first + 0x0C, uint16_t(x));
        write_sprite_word(second, uint16_t((2 * i + 5) | frame[1]));
        write_sprite_word(second + 0x04, uint16_t(frame[2]));
        write_sprite_word(second + 0x08, uint16_t(y + 40));
        // This can go below zero near the left edge and is then stored modulo 65536: x 40 with
        // offset -50 becomes 0xFFF6.
        write_sprite_word(second + 0x0C, uint16_t(x + frame[3]));
        for (uint32_t record : {first, second}) {
            write_sprite_word(record + 0x02, 0);
            write_sprite_word(record + 0x10, 64);
            write_sprite_word(record + 0x14, 0);
            write_sprite_word(record + 0x18, attributes);
        }
    }
    return any;
}

void draw_half_splash(const frame_canvas_view& canvas, int brightness)
{
    // The black fill covers the extensions and the border around the picture, and is all that
    // shows when no picture is loaded.
    fill_rect(canvas, -canvas.left_extra, 0, canvas_width(canvas), board_height, 0x000000);
    const bmp_picture& pic = splash_picture;
    if (!pic.pixels)
        return;
    // Each output pixel averages a block of 2 by 2, so an odd last column or row is left out and b
    // never points past the last row.
    int w = pic.width / 2, h = pic.height / 2;
    // Centred on the board's own area, not on the canvas: a picture of 288 by 224 shrinks to 144
    // by 112 at (72, 56).
    int x0 = (board_width - w) / 2, y0 = (board_height - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t* p = canvas_pixel(canvas, x0 + x, y0 + y);
            if (!p)
                continue;
            const uint32_t* a = pic.pixels + size_t(2 * y) * size_t(pic.width) + size_t(2 * x);
            const uint32_t* b = a + pic.width;
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t sum = ((a[0] >> shift) & 0xFF) + ((a[1] >> shift) & 0xFF) + ((b[0] >> shift) & 0xFF) +
                               ((b[1] >> shift) & 0xFF);
                // The average is at most 255, so a brightness of up to 256 can't overflow the
                // channel; 255 at brightness 128 gives 127.
                out |= (sum / 4 * uint32_t(brightness) / 256 & 0xFF) << shift;
            }
            *p = out;
        }
}

void draw_splash(const frame_canvas_view& canvas)
{
    // Only states 0 and 3 paint. During the watch and the riders the board's own picture has to
    // stay visible.
    switch (splash_state.state) {
    case 0: fill_rect(canvas, -canvas.left_extra, 0, canvas_width(canvas), board_height, 0x000000); break;
    case 3: {
        int n = splash_state.frames;
        // Fades in over 20 frames, holds full brightness through frame 140 and fades out: frames
        // 10 and 150 both give 128, and the last frame, 159, gives 12.
        int brightness = n < 20 ? n * 256 / 20 : n <= 140 ? 256 : (160 - n) * 256 / 20;
        draw_half_splash(canvas, brightness);
        break;
    }
    default: break;
    }
}
