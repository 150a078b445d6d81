// The picture's geometry, the auto wide mode, the CRT mask, the canvas, the
// controls glyphs and the ROM-set window's text layout.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "assets/rom_set_window.h"
#include "extended/host/front_end_calls.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/picture_output.h"

namespace {

TEST(picture_geometry, the_picture_fits_the_output_centred_with_optional_whole_scales)
{
    struct fit_case {
        int w, h, picture_w;
        bool integer;
        SDL_Rect expected;
    };
    const fit_case cases[] = {
        {1920, 1080, 398, false, {1, 0, 1918, 1080}},   // s = 4.821
        {1920, 1080, 398, true, {164, 92, 1592, 896}},  // s = 4
        {864, 672, 288, false, {0, 0, 864, 672}},
        {1000, 500, 288, false, {179, 0, 642, 500}},
        {1000, 500, 288, true, {212, 26, 576, 448}},
        {200, 200, 288, true, {0, 22, 200, 155}},       // below 1: never rounded down to 0
        {288, 100, 288, true, {80, 0, 128, 100}},
    };
    for (const fit_case& c : cases) {
        SDL_Rect r = picture_rectangle(c.w, c.h, c.picture_w, c.integer);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

TEST(picture_geometry, the_auto_wide_mode_follows_the_screens_shape)
{
    struct shape_case {
        int w, h, mode;
    };
    const shape_case cases[] = {
        {2560, 1080, 2}, {2000, 1000, 2}, {1920, 1080, 1}, {1080, 1920, 1}, {1920, 1200, 3},
        {1280, 1024, 0}, {1500, 1000, 3}, {1499, 1000, 0}, {1280, 800, 3},
    };
    for (const shape_case& c : cases)
        EXPECT_EQ(auto_wide_mode_for(c.w, c.h), c.mode) << c.w << "x" << c.h;
}

TEST(picture_geometry, the_crt_mask_darkens_line_edges_corners_and_tints_columns)
{
    // 224 board lines on 448 rows: row 0 is a line's edge, and at 2 rows a
    // line the middle of a line falls between rows 0 and 1 (p = 0.25, 0.75).
    const int width = 300, height = 448;
    uint32_t centre_edge = crt_mask_pixel(150, 224, width, height);
    double f = std::sin(0.25 * M_PI);
    double b = (1 - (1 - f) * 0.45) * 255; // the centre column: no falloff
    EXPECT_EQ(centre_edge, 0xFF000000u | uint32_t(b) << 16 | uint32_t(b * 0.8) << 8 | uint32_t(b * 0.8));
    // The three column tints.
    for (int column = 150; column < 153; ++column) {
        uint32_t pixel = crt_mask_pixel(column, 224, width, height);
        int strongest = (pixel >> 16 & 0xFF) > (pixel & 0xFF) ? ((pixel >> 16 & 0xFF) > (pixel >> 8 & 0xFF) ? 0 : 1)
                                                              : ((pixel & 0xFF) > (pixel >> 8 & 0xFF) ? 2 : 1);
        EXPECT_EQ(strongest, column % 3) << column;
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
    // Corners are darker than the middle of the same scan position.
    EXPECT_LT(crt_mask_pixel(0, 0, width, height) >> 16 & 0xFF, crt_mask_pixel(150, 0, width, height) >> 16 & 0xFF);
    // On 224 rows every row is a line's middle: full brightness in the centre.
    EXPECT_EQ(crt_mask_pixel(150, 112, 300, 224) >> 16 & 0xFF, 255u);
}

TEST(picture_canvas, the_board_picture_is_centred_with_cleared_columns)
{
    for (int k = 0; k < frame_pixel_count; ++k)
        host_frame[k] = 0x00102030u + uint32_t(k % 288);
    std::memset(frame_canvas, 0xEE, sizeof frame_canvas);
    frame_canvas_view view = place_frame(frame_canvas);
    EXPECT_EQ(view.pixels, frame_canvas);
    EXPECT_EQ(view.stride, 512);
    EXPECT_EQ(view.left_extra, 0);
    EXPECT_EQ(view.right_extra, 0);
    EXPECT_EQ(frame_canvas[0], host_frame[0]);
    EXPECT_EQ(frame_canvas[223 * 512 + 287], host_frame[223 * 288 + 287]);
    EXPECT_EQ(frame_canvas[223 * 512 + 288], 0xEEEEEEEEu); // beyond W: untouched
}

// A glyph sheet whose cell (r, c) is filled with the colour 0x01rrcc, with a
// magenta (transparent) pixel at its top left.
struct glyph_fixture : testing::Test {
    uint32_t canvas[224 * 512];
    frame_canvas_view view{canvas, 512, 0, 0};
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0);
        host.glyph_sheet = SDL_CreateRGBSurfaceWithFormat(0, 35 * 16, 19 * 16, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(host.glyph_sheet, nullptr);
        uint32_t* pixels = static_cast<uint32_t*>(host.glyph_sheet->pixels);
        int pitch = host.glyph_sheet->pitch / 4;
        for (int y = 0; y < host.glyph_sheet->h; ++y)
            for (int x = 0; x < host.glyph_sheet->w; ++x)
                pixels[y * pitch + x] = x % 16 == 0 && y % 16 == 0 ? 0xFFFF00FFu : cell_colour(y / 16, x / 16);
        std::memset(canvas, 0, sizeof canvas);
        read_controls_file(nullptr);
        controls_screen = {true, 0, -1, false};
    }
    void TearDown() override
    {
        SDL_FreeSurface(host.glyph_sheet);
        host = {};
        controls_screen = {false, 0, -1, false};
        SDL_Quit();
    }
    static uint32_t cell_colour(int row, int column) { return 0x010000u | uint32_t(row) << 8 | uint32_t(column); }
    uint32_t at(int x, int y) const { return canvas[y * 512 + x]; }
};

TEST_F(glyph_fixture, each_row_shows_its_keys_and_pad_inputs)
{
    controls[0][control_jump].keys[0] = SDL_SCANCODE_LALT;
    controls[0][control_jump].keys[1] = SDL_SCANCODE_RALT;
    controls[0][control_down].keys[0] = SDL_SCANCODE_KP_8;
    controls[0][control_down].keys[1] = SDL_SCANCODE_X;
    controls[0][control_down].pad[1] = SDL_CONTROLLER_BUTTON_PADDLE1; // no glyph: does not count
    controls[0][control_down].pad[2] = pad_right_trigger;
    controls_screen.bound_row = control_left;
    draw_control_glyphs(view);
    // up (row 0, y 52): Up at x 128, dpup at x 204.
    EXPECT_EQ(at(128 + 5, 52 + 5), cell_colour(4, 30));
    EXPECT_EQ(at(128, 52), 0u); // the transparent pixel
    EXPECT_EQ(at(204 + 5, 52 + 5), cell_colour(1, 1));
    // shoot (row 4): Z, then Left Ctrl two cells wide, 36 pixels on; a.
    int y = 52 + 16 * 4;
    EXPECT_EQ(at(128 + 5, y + 5), cell_colour(4, 19));
    EXPECT_EQ(at(164 + 5, y + 5), cell_colour(6, 17));
    EXPECT_EQ(at(164 + 20, y + 5), cell_colour(6, 18));
    EXPECT_EQ(at(204 + 5, y + 5), cell_colour(0, 4));
    // jump: the two Alt keys share a glyph, shown once; b after it.
    y = 52 + 16 * 5;
    EXPECT_EQ(at(128 + 5, y + 5), cell_colour(5, 17));
    EXPECT_EQ(at(164 + 5, y + 5), 0u);
    EXPECT_EQ(at(204 + 5, y + 5), cell_colour(0, 5));
    // down: Keypad 8 has no glyph (its name is text) but counts, so X is second;
    // the paddle has no glyph and does not count: the trigger is second.
    y = 52 + 16 * 1;
    EXPECT_EQ(at(164 + 5, y + 5), cell_colour(4, 20));
    EXPECT_EQ(at(204 + 5, y + 5), cell_colour(1, 3));
    EXPECT_EQ(at(224 + 5, y + 5), cell_colour(18, 10));
    // left waits for a binding: nothing.
    y = 52 + 16 * 2;
    for (int x = 120; x < 300; ++x)
        EXPECT_EQ(at(x, y + 5), 0u) << x;
}

TEST_F(glyph_fixture, a_playstation_pad_shows_its_own_face_buttons)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x054C; // Sony
    desc.product_id = 0x09CC; // a PS4 controller
    desc.name = "Wireless Controller";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    gamepad_slots[0] = SDL_GameControllerOpen(device);
    ASSERT_NE(gamepad_slots[0], nullptr);
    ASSERT_EQ(SDL_GameControllerGetType(gamepad_slots[0]), SDL_CONTROLLER_TYPE_PS4);
    draw_control_glyphs(view);
    int y = 52 + 16 * 4;
    // a: cell (16, 23) with (16, 24) over it; dpup keeps the general glyph.
    EXPECT_EQ(at(204 + 5, y + 5), cell_colour(16, 24));
    EXPECT_EQ(at(204 + 5, 52 + 5), cell_colour(1, 1));
    SDL_GameControllerClose(gamepad_slots[0]);
    gamepad_slots[0] = nullptr;
    SDL_JoystickDetachVirtual(device);
}

// A font whose glyphs are all `width` pixels wide.
struct even_font {
    int widths[window_font_glyphs];
    explicit even_font(int width)
    {
        for (int& w : widths)
            w = width;
        widths[0] = 4;
    }
};

TEST(rom_set_window_text, widths_come_from_the_cells_lit_columns)
{
    std::vector<unsigned> pixels(256 * 96, 0xFF000000u);
    pixels[16 * 256 + 16 + 6] = 0xFF010000u;   // '1' (cell 17): rightmost lit column 6
    pixels[0 * 256 + 16 * 2 + 15] = 0xFFFFFFFFu; // '"' (cell 2): column 15
    int widths[window_font_glyphs];
    measure_window_font(pixels.data(), 256, 96, 256, widths);
    EXPECT_EQ(widths['1' - 0x20], 7);
    EXPECT_EQ(widths['"' - 0x20], 16);
    EXPECT_EQ(widths['A' - 0x20], 0);
    EXPECT_EQ(widths[0], 4);
    EXPECT_EQ(widths['~' - 0x20], 0); // outside a 96-pixel-high picture
    even_font font(8);
    EXPECT_EQ(window_text_width(font.widths, "AB C", 4, 2), 2 * (10 + 10 + 6 + 10) - 4);
    EXPECT_EQ(window_text_width(font.widths, "\x01", 1, 1), 0);
}

TEST(rom_set_window_text, a_wide_title_drops_to_scale_2_and_lifts_the_rows)
{
    // At scale 3 a title of n glyphs 8 wide measures 30 n - 6.
    even_font font(8);
    window_text_line lines[10];
    std::string narrow(19, 'A'), wide(20, 'A'); // 564 and 594 pixels
    ASSERT_EQ(window_screen_lines(font.widths, narrow.c_str(), "", false, lines), 5);
    EXPECT_EQ(lines[0].scale, 3);
    EXPECT_EQ(lines[1].y, 180);
    EXPECT_EQ(lines[4].y, 268);
    ASSERT_EQ(window_screen_lines(font.widths, wide.c_str(), "x", false, lines), 6);
    EXPECT_EQ(lines[0].scale, 2);
    EXPECT_EQ(lines[1].y, 164);
    EXPECT_EQ(lines[5].y, 292);
    EXPECT_EQ(lines[5].colour, window_message_colour);
    ASSERT_EQ(window_screen_lines(font.widths, narrow.c_str(), "x", true, lines), 2);
    EXPECT_STREQ(lines[1].text, "Taking the graphics and sounds out of the ROM set...");
    EXPECT_EQ(lines[1].y, 180);
}

TEST(rom_set_window_text, messages_wrap_at_592_pixels_in_at_most_four_lines)
{
    even_font font(8); // 10 pixels a character: at most 59 on a line (588)
    window_text_line lines[4];
    int next_y = 0;
    std::string long_text(700, 'x');
    ASSERT_EQ(wrap_window_message(font.widths, long_text.c_str(), 300, lines, &next_y), 4);
    for (const window_text_line& line : lines)
        EXPECT_EQ(line.length, 59);
    EXPECT_EQ(lines[3].y, 360);
    EXPECT_EQ(next_y, 380);

    // A path breaks after its last separator that fits.
    std::string path = "Not the set: /home/player/" + std::string(40, 'd') + "/roms/dustmoor.zip";
    ASSERT_EQ(wrap_window_message(font.widths, path.c_str(), 0, lines, &next_y), 2);
    EXPECT_EQ(std::string(lines[0].text, size_t(lines[0].length)), "Not the set: /home/player/");
    EXPECT_EQ(std::string(lines[1].text), std::string(40, 'd') + "/roms/dustmoor.zip");
    // Text that fits is one line.
    ASSERT_EQ(wrap_window_message(font.widths, "Not a .zip", 0, lines, &next_y), 1);
    EXPECT_EQ(lines[0].length, 10);
}

} // namespace
