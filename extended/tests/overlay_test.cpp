// The overlay's primitives on a small canvas with a synthetic tile ROM and
// large-font table, the BMP reader on files it writes, and the splash's
// states and riders on a started board.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/board_fixture.h"
#include "tests/support/boot_fixture.h"
#include "extended/front_end.h"
#include "extended/overlay.h"
#include "runtime/src/board.h"
#include "tests/support/test_files.h"

namespace {

struct test_canvas {
    int left, right;
    std::vector<uint32_t> pixels;
    test_canvas(int l = 0, int r = 0, uint32_t fill = 0x123456)
        : left(l), right(r), pixels(size_t(l + 288 + r) * 224, fill) {}
    frame_canvas_view view() { return {pixels.data(), left + 288 + right, left, right}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(left + 288 + right) + size_t(x + left)]; }
};

// Tile 1: row r has pixel values r + 1 at x = r and 0 elsewhere except pixel
// 7 of row 0, value 8. Tile 2 (row 0 only): value 15 at every x.
void put_test_tiles()
{
    std::fill(tile_rom, tile_rom + 0x5000, 0);
    for (int r = 0; r < 8; ++r) {
        int v = r + 1;
        for (int plane = 0; plane < 4; ++plane)
            if (v & (1 << plane))
                tile_rom[32 * 1 + 4 * r + plane] |= uint8_t(0x80 >> r);
    }
    tile_rom[32 * 1 + 3] |= 0x01; // row 0, x 7: value 8
    for (int plane = 0; plane < 4; ++plane)
        tile_rom[32 * 2 + plane] = 0xFF;
}

void set_palette(int index, uint16_t colour)
{
    board.palette_ram[2 * index] = uint8_t(colour >> 8);
    board.palette_ram[2 * index + 1] = uint8_t(colour);
}

struct overlay_test : ::testing::Test {
    void SetUp() override
    {
        synthetic_program program = base_program();
        // Large font: "A" (0x41) is tiles 0x101 (solid row 0), 0x202 (the
        // diagonal; bits 8-9 kept, the high byte's others dropped), 2 and 1.
        // No other character has its words.
        put_word(program, 0x9030 + 8 * 0x41, 0x0101);
        put_word(program, 0x9030 + 8 * 0x41 + 2, 0xFE02);
        put_word(program, 0x9030 + 8 * 0x41 + 4, 0x0002);
        put_word(program, 0x9030 + 8 * 0x41 + 6, 0x0001);
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
        put_test_tiles();
        for (int k = 0; k < 32; ++k) {
            tile_rom[32 * 0x101 + k] = tile_rom[32 * 2 + k];
            tile_rom[32 * 0x202 + k] = tile_rom[32 * 1 + k];
        }
    }
};

TEST_F(overlay_test, rectangles_clip_to_the_picture_and_its_margins)
{
    test_canvas narrow;
    fill_rect(narrow.view(), -4, 220, 8, 10, 0xABCDEF);
    EXPECT_EQ(narrow.at(0, 220), 0xABCDEFu);
    EXPECT_EQ(narrow.at(3, 223), 0xABCDEFu);
    EXPECT_EQ(narrow.at(4, 220), 0x123456u);
    test_canvas wide(6, 0);
    fill_rect(wide.view(), -10, 0, 12, 1, 0xABCDEF);
    EXPECT_EQ(wide.pixels[0], 0xABCDEFu) << "the left margin's first column";
    EXPECT_EQ(wide.at(1, 0), 0xABCDEFu);
    EXPECT_EQ(wide.at(2, 0), 0x123456u);

    test_canvas dimmed(0, 0, 0xFF80FF10);
    dim_rect(dimmed.view(), 0, 0, 2, 1, 96);
    EXPECT_EQ(dimmed.at(0, 0), 0x00305F06u) << "each channel × 96 / 256, the top byte cleared";
    EXPECT_EQ(dimmed.at(2, 0), 0xFF80FF10u);
}

TEST_F(overlay_test, glyph_pixels_take_their_colour_from_the_colour_kind)
{
    // Game colour 3 with a coloured entry 1: palette colour 3 × 16 + value.
    set_palette(3 * 16 + 1, 0x001F);
    set_palette(3 * 16 + 8, 0x7C00);
    test_canvas c;
    draw_glyph_cell(c.view(), 10, 20, 1, game_colour + 3, false);
    EXPECT_EQ(c.at(10, 20), 0xFF0000u) << "value 1: red 31";
    EXPECT_EQ(c.at(17, 20), 0x0000FFu) << "value 8: blue 31";
    EXPECT_EQ(c.at(11, 20), 0x123456u) << "value 0 is transparent";

    // Game colour 4 whose entry 1 is black: grey by the value's brightness.
    set_palette(4 * 16 + 1, 0x8000);
    test_canvas grey;
    draw_glyph_cell(grey.view(), 0, 0, 1, game_colour + 4, false);
    struct { int x, y; uint32_t expected; } greys[] = {
        {0, 0, 0xFFFFFF}, // value 1, brightness 288: capped at 255
        {1, 1, 0xFFFFFF}, // value 2, 272: capped
        {7, 0, 0x2F2F2F}, // value 8: 255 × 48 / 256
        {4, 4, 0xC7C7C7}, // value 5: 255 × 200 / 256
    };
    for (auto g : greys)
        EXPECT_EQ(grey.at(g.x, g.y), g.expected) << g.x << "," << g.y;

    // A plain colour scales each channel; a shadow is black.
    test_canvas plain;
    draw_glyph_cell(plain.view(), 0, 0, 1, 0x804020, false);
    EXPECT_EQ(plain.at(6, 6), 0x4C2613u) << "value 7: × 152 / 256";
    draw_glyph_cell(plain.view(), 0, 0, 1, 0x804020, true);
    EXPECT_EQ(plain.at(6, 6), 0u);

    // Extra glyphs; a tile beyond the tile ROM and codes past the extras draw nothing.
    test_canvas extra;
    draw_glyph_cell(extra.view(), 0, 0, glyph_colon, 0xFFFFFF, false);
    EXPECT_EQ(extra.at(3, 1), 0xFFFFFFu) << "the colon's \"1\" is value 2";
    EXPECT_EQ(extra.at(5, 2), 0x2F2F2Fu) << "its \"B\" is value 8";
    std::vector<uint32_t> before = extra.pixels;
    draw_glyph_cell(extra.view(), 0, 0, 0x8000, 0xFFFFFF, false);
    draw_glyph_cell(extra.view(), 0, 0, 0x10003, 0xFFFFFF, false);
    EXPECT_EQ(extra.pixels, before);
}

TEST(overlay_glyphs, characters_map_to_the_fonts_glyphs)
{
    struct { unsigned char ch; int32_t glyph; } table[] = {
        {'0', 0}, {'9', 9}, {'A', 17}, {'z', 42}, {'!', 15}, {'\'', 43}, {',', 11}, {'-', 12}, {'.', 13},
        {':', int32_t(glyph_colon)}, {'<', int32_t(glyph_less)}, {'>', int32_t(glyph_greater)},
        {' ', glyph_none}, {'?', 14}, {0x80, 14}, {0xE9, 14},
    };
    for (auto t : table)
        EXPECT_EQ(glyph_of_char(t.ch), t.glyph) << int(t.ch);
    EXPECT_EQ(text_width("AB C", 1), 32);
    EXPECT_EQ(text_width("AB C", 2), 64);
}

TEST_F(overlay_test, strings_in_the_small_and_large_fonts)
{
    // Small: "1" is tile 1, "2" tile 2; the space advances without drawing.
    test_canvas c(8, 0);
    draw_text(c.view(), -8, 0, 1, 0xFFFFFF, "1 2");
    EXPECT_EQ(c.at(-8, 0), 0xFFFFFFu) << "drawn into the left margin";
    EXPECT_EQ(c.at(0, 1), 0x000000u) << "tile 1's last column as shadow, one pixel right and down";
    EXPECT_EQ(c.at(8, 0), 0xE3E3E3u) << "tile 2 after the space, at x 8";
    EXPECT_EQ(c.at(0, 0), 0x123456u);
    test_canvas clipped;
    draw_text(clipped.view(), -8, 0, 1, 0xFFFFFF, "1 2");
    EXPECT_EQ(clipped.at(8, 0), 0xE3E3E3u) << "without a margin only the part inside is drawn";
    EXPECT_EQ(clipped.at(0, 1), 0x000000u);

    // Large "A": tiles 0x101 top-left, 0x202 bottom-left, 2 top-right, 1 bottom-right.
    test_canvas large;
    draw_string(large.view(), 100, 50, true, 0xFFFFFF, false, " a");
    EXPECT_EQ(large.at(116 + 5, 50), 0xE3E3E3u) << "top-left tile 0x101, after the space's 16 pixels";
    EXPECT_EQ(large.at(116 + 1, 59), 0xFFFFFFu) << "bottom-left tile 0x202";
    EXPECT_EQ(large.at(116 + 5, 58), 0x123456u);
    EXPECT_EQ(large.at(124 + 5, 50), 0xE3E3E3u) << "top-right tile 2";
    EXPECT_EQ(large.at(124 + 2, 58 + 2), 0xFBFBFBu) << "bottom-right tile 1";
    std::vector<uint32_t> before = large.pixels;
    draw_string(large.view(), 0, 0, true, 0xFFFFFF, false, "B?");
    EXPECT_EQ(large.pixels, before) << "a character without its words, and one that is no letter, draw nothing";
    for (int x = 100; x < 116; ++x)
        for (int y = 50; y < 66; ++y)
            ASSERT_EQ(large.at(x, y), 0x123456u) << "the space draws nothing";
}

TEST_F(overlay_test, pixel_text_is_centred_with_its_shadow)
{
    // "1." is 2 + 1 + 1 = 4 wide: x (288 - 4) / 2 = 142.
    test_canvas c;
    draw_pixel_text(c.view(), 10, 0xD0D0D0, "1.");
    EXPECT_EQ(c.at(143, 10), 0xD0D0D0u) << "the 1's top pixel";
    EXPECT_EQ(c.at(142, 11), 0xD0D0D0u);
    EXPECT_EQ(c.at(145, 14), 0xD0D0D0u) << "the dot";
    EXPECT_EQ(c.at(146, 15), 0x000000u) << "the dot's shadow";
    test_canvas wide(55, 55);
    draw_pixel_text(wide.view(), 10, 0xD0D0D0, "1.");
    EXPECT_EQ(wide.at(143, 10), 0xD0D0D0u) << "equal margins keep the centre";
    set_palette(5, 0x0421); // red 1, green 1, blue 1
    EXPECT_EQ(palette_colour_rgb(5), 0x080808u);
    set_palette(5, 0x7FFF);
    EXPECT_EQ(palette_colour_rgb(5), 0xFFFFFFu);
}

// A BMP's bytes: header fields that the table changes, and rows of pixels
// whose colour is 0x10 * x + y (blue), row y as stored.
std::vector<uint8_t> bmp_bytes(int width, int height, int bits, int compression = 0)
{
    int rows = height < 0 ? (height == INT32_MIN ? 1 : -height) : height;
    int row_bytes = (bits / 8 * width + 3) / 4 * 4;
    std::vector<uint8_t> b(54 + size_t(row_bytes) * size_t(rows), 0);
    auto le = [&](int at, uint32_t v, int n) {
        for (int k = 0; k < n; ++k)
            b[size_t(at + k)] = uint8_t(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    le(10, 54, 4);
    le(18, uint32_t(width), 4);
    le(22, uint32_t(height), 4);
    le(28, uint32_t(bits), 2);
    le(30, uint32_t(compression), 4);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width && bits >= 24; ++x) {
            size_t at = 54 + size_t(y) * size_t(row_bytes) + size_t(x) * size_t(bits / 8);
            b[at] = uint8_t(0x10 * x + y);
            b[at + 1] = 0x22;
            b[at + 2] = 0x33;
        }
    return b;
}

TEST(overlay_bmp, files_read_or_refused)
{
    std::string folder = make_test_folder("overlay_bmp") + "/";
    struct { const char* what; std::vector<uint8_t> bytes; bool read; bool top_down; } table[] = {
        {"24 bits, bottom-up", bmp_bytes(3, 2, 24), true, false},
        {"32 bits, top-down", bmp_bytes(3, -2, 32), true, true},
        {"16 bits", bmp_bytes(3, 2, 16), false, false},
        {"compressed", bmp_bytes(3, 2, 24, 1), false, false},
        {"height -2^31", bmp_bytes(3, INT32_MIN, 24), false, false},
        {"too wide", bmp_bytes(289, 1, 24), false, false},
        {"zero width", bmp_bytes(0, 1, 24), false, false},
        {"cut header", [] { auto b = bmp_bytes(3, 2, 24); b.resize(40); return b; }(), false, false},
        {"cut rows", [] { auto b = bmp_bytes(3, 2, 24); b.resize(b.size() - 3); return b; }(), false, false},
        {"not BM", [] { auto b = bmp_bytes(3, 2, 24); b[0] = 'X'; return b; }(), false, false},
        {"offset past the end", [] { auto b = bmp_bytes(3, 2, 24); b[10] = 0xF0; b[11] = 0xFF; return b; }(), false, false},
    };
    for (auto& t : table) {
        write_file(folder + "p.bmp", t.bytes);
        bmp_picture p = read_bmp(folder.c_str(), "p.bmp", 288, 224);
        EXPECT_EQ(p.pixels != nullptr, t.read) << t.what;
        if (p.pixels && t.read) {
            EXPECT_EQ(p.width, 3) << t.what;
            EXPECT_EQ(p.height, 2) << t.what;
            int stored_first = t.top_down ? 0 : 1; // the top row's stored index
            EXPECT_EQ(p.pixels[2], 0x332200u | uint32_t(0x20 + stored_first)) << t.what;
            EXPECT_EQ(p.pixels[3], 0x332200u | uint32_t(1 - stored_first)) << t.what;
        }
        free_bmp(p);
    }
    bmp_picture missing = read_bmp(folder.c_str(), "none.bmp", 288, 224);
    EXPECT_EQ(missing.pixels, nullptr);
    remove_folder(folder.substr(0, folder.size() - 1));
}

TEST_F(overlay_test, splash_steps_through_its_states)
{
    std::string folder = make_test_folder("overlay_splash") + "/";
    // 4 × 2 pixels: the half-size picture is 2 × 1, at x 143, y 111.
    std::vector<uint8_t> b = bmp_bytes(4, -2, 24);
    write_file(folder + "tarnwickports.bmp", b);
    ASSERT_TRUE(load_splash(folder.c_str()));
    reset_splash();
    write_work_byte(front_end_flag_104160, 0x5A);
    write_work_byte(game_mode_step, 1);

    test_canvas c;
    draw_splash(c.view());
    EXPECT_EQ(c.at(0, 0), 0u) << "state 0 is black";
    EXPECT_EQ(step_splash(0), 0);
    EXPECT_EQ(splash_state.state, 1);
    EXPECT_EQ(read_work_byte(game_mode_step), 8);
    EXPECT_EQ(read_work_byte(front_end_flag_104160), 0);
    EXPECT_EQ(board.priority_registers[2], 0x24);

    // The game's own picture runs while the attract's step stays 8.
    EXPECT_EQ(step_splash(0), 0);
    write_work_byte(game_mode_step, 4);
    EXPECT_EQ(step_splash(0), 1) << "state 2: the riders hold the game";
    EXPECT_EQ(splash_state.state, 2);
    int frames = 0;
    while (splash_state.state == 2 && frames < 1000) {
        step_splash(0);
        ++frames;
    }
    EXPECT_EQ(splash_state.state, 3);
    for (int n = 0; n < 158; ++n)
        ASSERT_EQ(step_splash(0), 1) << n;
    test_canvas shown;
    splash_state.frames = 50;
    draw_splash(shown.view());
    EXPECT_EQ(shown.at(0, 0), 0u);
    // Pixel (0,0) averages stored x 0-1 of rows 0-1: blue (0 + 0x10 + 1 + 0x11) / 4 = 8.
    EXPECT_EQ(shown.at(143, 111), 0x332208u);
    splash_state.frames = 158;
    EXPECT_EQ(step_splash(0), 1);
    EXPECT_EQ(step_splash(0), 2);
    EXPECT_EQ(read_work_byte(front_end_flag_104160), 0x5A) << "the flag comes back";
    free_bmp(splash_picture);
    remove_folder(folder.substr(0, folder.size() - 1));
}

TEST_F(overlay_test, a_press_leaves_the_splash_for_the_menu)
{
    reset_splash();
    write_work_byte(front_end_flag_104160, 0x77);
    EXPECT_EQ(step_splash(menu_press), 3) << "before the presentation starts";
    EXPECT_EQ(read_work_byte(front_end_flag_104160), 0x77);
    step_splash(0);
    splash_state.state = 2;
    EXPECT_EQ(step_splash(menu_back), 3);
    EXPECT_EQ(read_work_byte(front_end_flag_104160), 0x77);
    EXPECT_EQ(read_work_byte(demo_sound_enabled), 1);
    EXPECT_EQ(step_splash(menu_left | menu_up), 1) << "arrows are not a press";
}

TEST_F(overlay_test, riders_cross_at_the_wide_pictures_extra_width)
{
    struct { int extra; int t; int rider; int x; } table[] = {
        {0, 0, 0, 464}, {0, 0, 5, 744}, {55, 0, 0, 519}, {0, 10, 1, 495},
    };
    for (auto row : table) {
        ASSERT_TRUE(animate_splash_riders(row.t, row.extra));
        uint32_t first = 0x180300 + 256 * uint32_t(row.rider);
        EXPECT_EQ(int16_t(read_sprite_word(first + 0x0C)), row.x) << row.extra << " " << row.t;
        EXPECT_EQ(read_sprite_word(first), 0xDB00 | (2 * row.rider + 4));
        EXPECT_EQ(read_sprite_word(first + 0x18), (row.rider & 3) | 0x84);
    }
    // Frame 0 of rider 0: first word 0xD100, second record 40 lower and 40 left.
    animate_splash_riders(0, 0);
    EXPECT_EQ(read_sprite_word(0x180380), 0xD105);
    EXPECT_EQ(read_sprite_word(0x180384), 0x1100);
    EXPECT_EQ(read_sprite_word(0x180388), 70 + 40);
    EXPECT_EQ(read_sprite_word(0x18038C), 464 - 40);
    EXPECT_EQ(read_sprite_word(0x180308 + 256), 118 + 3) << "odd rider: y 118, sway entry 3";
    // Rider 0 leaves below x 40 - extra: at extra 0 from t 170 (x 39), at 55 later.
    EXPECT_TRUE(animate_splash_riders(169, 0));
    EXPECT_EQ(int16_t(read_sprite_word(0x18030C)), 41);
    animate_splash_riders(170, 0);
    EXPECT_EQ(read_sprite_word(0x180300), 0) << "switched off";
    EXPECT_EQ(read_sprite_word(0x180380), 0);
    animate_splash_riders(170, 55);
    EXPECT_NE(read_sprite_word(0x180300), 0);
    EXPECT_FALSE(animate_splash_riders(500, 0)) << "every rider gone";
}

} // namespace

#include "extended/pause_menu.h"

namespace {

TEST_F(overlay_test, the_pause_overlay_dims_everything_and_highlights_its_row)
{
    // Letters (tiles 17-42) get a solid top row; the whole canvas, margins
    // included, is dimmed under the rows.
    set_palette(3 * 16 + 1, 0x001F);
    set_palette(6 * 16 + 1, 0x03E0);
    for (int k = 17; k <= 42; ++k)
        for (int b = 0; b < 32; ++b)
            tile_rom[32 * k + b] = tile_rom[32 * 2 + b]; // letters: a solid top row, value 15
    set_palette(3 * 16 + 15, 0x001F);
    set_palette(6 * 16 + 15, 0x03E0);
    test_canvas c(10, 10, 0x808080);
    draw_pause_menu(c.view(), 1);
    EXPECT_EQ(c.at(-10, 0), 0x303030u) << "the margin is dimmed to 96/256";
    EXPECT_EQ(c.at(287 + 10, 223), 0x303030u);
    // "RESTART" (7 letters) centred: x (10 + 10 + 288 - 56) / 2 - 10 = 116, y 114.
    EXPECT_EQ(c.at(116, 114), 0xFF0000u) << "the selected row in game colour 3";
    // "CONTINUE" (8 letters) at x 112, y 100, in game colour 6.
    EXPECT_EQ(c.at(112, 100), 0x00FF00u);
}

} // namespace

namespace {

// The splash picture's fade: up over its first 20 frames from black, full
// from frame 20 to 140, and down to one step above black at frame 159.
TEST_F(overlay_test, the_splash_fades_in_over_its_first_20_frames_and_out_over_its_last_20)
{
    std::string folder = make_test_folder("overlay_splash_fade") + "/";
    std::vector<uint8_t> b = bmp_bytes(4, -2, 24);
    std::fill(b.begin() + 54, b.end(), uint8_t(200)); // every channel of every pixel 200
    write_file(folder + "tarnwickports.bmp", b);
    ASSERT_TRUE(load_splash(folder.c_str()));
    const struct {
        int frame;
        uint32_t level; // each channel: 200 × brightness / 256
    } rows[] = {{0, 0},    {1, 9},     {10, 100},  {19, 189},  {20, 200}, {80, 200},
                {140, 200}, {141, 189}, {150, 100}, {159, 9}};
    for (const auto& r : rows) {
        reset_splash();
        splash_state.state = 3;
        splash_state.frames = r.frame;
        test_canvas c;
        draw_splash(c.view());
        EXPECT_EQ(c.at(143, 111), r.level * 0x010101u) << "frame " << r.frame;
        EXPECT_EQ(c.at(0, 0), 0u) << "frame " << r.frame;
    }
    free_bmp(splash_picture);
    splash_picture = {};
    remove_folder(folder.substr(0, folder.size() - 1));
}

} // namespace
