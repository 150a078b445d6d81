// The picture's geometry, the auto wide mode, the CRT mask, the canvas, the
// controls glyphs, the ROM-set window's text layout, and the font and glyph
// sheet that the build draws beside the programs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/rom_set_window.h"
#include "extended/front_end.h"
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

TEST(picture_geometry, the_window_scale_is_the_largest_that_fits_the_usable_area)
{
    struct {
        int wanted, picture_w, usable_w, usable_h, scale;
    } cases[] = {
        {5, 288, 1920, 1040, 4},  // X5 is 1440 x 1120: a 1080-line display less its panel holds X4
        {4, 288, 1920, 1040, 4},
        {3, 288, 1920, 1040, 3},  // a smaller setting stays
        {6, 398, 1920, 1040, 4},  // 16:9: 1592 x 896
        {5, 398, 1920, 1040, 4},
        {6, 498, 1366, 728, 2},   // 20:9 on a small laptop: X3 is 1494 wide
        {6, 288, 1728, 1344, 6},  // exactly the size
        {6, 288, 1727, 1344, 5},  // one column short
        {6, 288, 1728, 1343, 5},  // one line short
        {3, 288, 200, 150, 1},    // nothing fits: the smallest window
        {5, 288, 0, 0, 5},        // the area not known: the setting
        {5, 288, 1920, -1, 5},
    };
    for (auto& c : cases)
        EXPECT_EQ(fitting_window_scale(c.wanted, c.picture_w, c.usable_w, c.usable_h), c.scale)
            << "X" << c.wanted << " of " << c.picture_w << " in " << c.usable_w << "x" << c.usable_h;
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

// A virtual PS4 controller in gamepad slot 0.
void attach_playstation_pad(int* device)
{
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x054C; // Sony
    desc.product_id = 0x09CC; // a PS4 controller
    desc.name = "Wireless Controller";
    *device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(*device, 0) << SDL_GetError();
    gamepad_slots[0] = SDL_GameControllerOpen(*device);
    ASSERT_NE(gamepad_slots[0], nullptr);
}

void detach_pad(int device)
{
    SDL_GameControllerClose(gamepad_slots[0]);
    gamepad_slots[0] = nullptr;
    SDL_JoystickDetachVirtual(device);
}

// A glyph sheet in host.glyph_sheet and the CONTROLS page of player 1 shown.
struct sheet_fixture : testing::Test {
    void show_controls_page()
    {
        read_controls_file(nullptr);
        set_front_end_state(state_controls);
    }
    void TearDown() override
    {
        SDL_FreeSurface(host.glyph_sheet);
        host = {};
        front_end = initial_front_end;
        read_controls_file(nullptr);
        SDL_Quit();
    }
};

// A glyph sheet whose cell (r, c) is filled with the colour 0x01rrcc, with a
// magenta (transparent) pixel at its top left.
struct glyph_fixture : sheet_fixture {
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
        show_controls_page();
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
    front_end.binding_row = control_left;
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
    int device = -1;
    ASSERT_NO_FATAL_FAILURE(attach_playstation_pad(&device));
    ASSERT_EQ(SDL_GameControllerGetType(gamepad_slots[0]), SDL_CONTROLLER_TYPE_PS4);
    draw_control_glyphs(view);
    int y = 52 + 16 * 4;
    // a: cell (16, 23) with (16, 24) over it; dpup keeps the general glyph.
    EXPECT_EQ(at(204 + 5, y + 5), cell_colour(16, 24));
    EXPECT_EQ(at(204 + 5, 52 + 5), cell_colour(1, 1));
    detach_pad(device);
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

// ---- The shipped pictures ----

const std::string pictures_folder = DUSTMOOR_PICTURES_FOLDER "/";

// A picture file as 32-bit ARGB pixels, or none.
struct argb_picture {
    SDL_Surface* surface = nullptr;
    explicit argb_picture(const std::string& path)
    {
        if (SDL_Surface* loaded = SDL_LoadBMP(path.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~argb_picture() { SDL_FreeSurface(surface); }
    uint32_t at(int x, int y) const
    {
        return static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
    }
};

TEST(shipped_pictures, the_font_has_a_distinct_white_glyph_for_every_character_inside_its_cell)
{
    argb_picture font(pictures_folder + "font.bmp");
    ASSERT_NE(font.surface, nullptr) << SDL_GetError();
    EXPECT_EQ(font.surface->w, 256);
    ASSERT_GE(font.surface->h, 96);
    int widths[window_font_glyphs];
    measure_window_font(static_cast<const unsigned*>(font.surface->pixels), font.surface->w, font.surface->h,
                        font.surface->pitch / 4, widths);
    std::set<std::vector<uint32_t>> pictures;
    for (int c = 0x21; c <= 0x7E; ++c) {
        SCOPED_TRACE(std::string(1, char(c)));
        // Lit at the cell's left edge (the window spaces glyphs by width) and
        // in no more than half the cell's width.
        EXPECT_GE(widths[c - 0x20], 2);
        EXPECT_LE(widths[c - 0x20], 12);
        int cx = (c - 0x20) % 16 * 16, cy = (c - 0x20) / 16 * 16;
        bool left_edge_lit = false;
        std::vector<uint32_t> cell;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t pixel = font.at(cx + x, cy + y);
                // Only white on black: the window tints white, and black is its colour key.
                ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFF) << std::hex << pixel;
                left_edge_lit = left_edge_lit || (x == 0 && pixel);
                cell.push_back(pixel);
            }
        EXPECT_TRUE(left_edge_lit);
        EXPECT_TRUE(pictures.insert(cell).second) << "the same picture as another character";
    }
    // The space's cell is empty; the window gives it 4 pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(font.at(x, y), 0u);
    // The window's widest text, its title at scale 2, fits its 640 pixels.
    EXPECT_LE(window_text_width(widths, "Gallowmoor Ironbrand Edition", 28, 2), 620);
}

// The shipped sheet loaded as the programs load it, and the CONTROLS rows
// drawn over a canvas of one colour.
struct shipped_sheet : sheet_fixture {
    static constexpr uint32_t paper = 0x123456;
    uint32_t canvas[224 * 512];
    frame_canvas_view view{canvas, 512, 0, 0};
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0);
        ASSERT_TRUE(load_glyph_sheet(pictures_folder.c_str()));
        EXPECT_GE(host.glyph_sheet->w, 34 * 16);
        EXPECT_GE(host.glyph_sheet->h, 19 * 16);
        show_controls_page();
    }
    // Row 0 (up) of player 1 drawn with one key and one pad input; the
    // picture of the key's place (two cells) and of the pad's place (one).
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> draw_row(int32_t key, int32_t pad)
    {
        for (uint32_t& pixel : canvas)
            pixel = paper;
        controls[0][control_up].keys[0] = key;
        controls[0][control_up].keys[1] = 0;
        controls[0][control_up].pad[0] = pad;
        controls[0][control_up].pad[1] = -1;
        draw_control_glyphs(view);
        std::vector<uint32_t> keys, pads;
        for (int y = 52; y < 68; ++y) {
            for (int x = 128; x < 160; ++x)
                keys.push_back(canvas[y * 512 + x]);
            for (int x = 204; x < 220; ++x)
                pads.push_back(canvas[y * 512 + x]);
        }
        return {keys, pads};
    }
    static size_t drawn(const std::vector<uint32_t>& pixels)
    {
        size_t count = 0;
        for (uint32_t pixel : pixels)
            count += pixel != paper;
        return count;
    }
};

TEST_F(shipped_sheet, every_key_with_a_glyph_shows_a_picture_of_its_own)
{
    // A key without a glyph shows its name's first four characters in the
    // game's font, which this process's tile ROM lacks: only the font's own
    // ":", "<" and ">" show, so names with them are left out here.
    int keys_drawn = 0;
    std::set<std::vector<uint32_t>> pictures;
    for (int key = 1; key < SDL_NUM_SCANCODES; ++key) {
        std::string name = SDL_GetScancodeName(SDL_Scancode(key));
        if (name.rfind("Keypad ", 0) == 0)
            name = "NUM" + name.substr(7);
        if (name.substr(0, 4).find_first_of(":<>") != std::string::npos)
            continue;
        std::vector<uint32_t> picture = draw_row(key, -1).first;
        size_t count = drawn(picture);
        if (count == 0)
            continue;
        ++keys_drawn;
        EXPECT_GT(count, 150u) << SDL_GetScancodeName(SDL_Scancode(key));
        // The cell's corners are transparent: the canvas shows through.
        EXPECT_EQ(picture[0], paper) << SDL_GetScancodeName(SDL_Scancode(key));
        pictures.insert(picture);
    }
    EXPECT_EQ(keys_drawn, 82);
    // The two Alt, Ctrl and Shift keys and the two Enter keys share theirs.
    EXPECT_EQ(pictures.size(), 78u);
    // A letter's cap and the space bar, which is two cells wide.
    EXPECT_LT(drawn(draw_row(SDL_SCANCODE_Q, -1).first), 16u * 16u + 1u);
    EXPECT_GT(drawn(draw_row(SDL_SCANCODE_SPACE, -1).first), 16u * 16u + 100u);
}

TEST_F(shipped_sheet, every_pad_input_with_a_glyph_shows_a_picture_of_its_own)
{
    std::set<std::vector<uint32_t>> pictures;
    for (int input = 0; input <= pad_right_trigger; ++input) {
        std::vector<uint32_t> picture = draw_row(0, input).second;
        if (drawn(picture) == 0)
            continue;
        EXPECT_GT(drawn(picture), 60u) << input;
        pictures.insert(picture);
    }
    EXPECT_EQ(pictures.size(), 18u);
}

TEST_F(shipped_sheet, a_playstation_pad_shows_its_symbols_over_its_buttons)
{
    std::vector<uint32_t> general[4];
    const int faces[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                          SDL_CONTROLLER_BUTTON_Y};
    for (int k = 0; k < 4; ++k)
        general[k] = draw_row(0, faces[k]).second;
    std::vector<uint32_t> general_shoulder = draw_row(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER).second;
    int device = -1;
    ASSERT_NO_FATAL_FAILURE(attach_playstation_pad(&device));
    std::set<std::vector<uint32_t>> pictures;
    for (int k = 0; k < 4; ++k) {
        std::vector<uint32_t> picture = draw_row(0, faces[k]).second;
        EXPECT_NE(picture, general[k]) << k;
        // The symbol lies over the button: it has the button's dark face and a colour of its own.
        std::set<uint32_t> colours(picture.begin(), picture.end());
        EXPECT_GE(colours.size(), 4u) << k;
        pictures.insert(picture);
    }
    EXPECT_EQ(pictures.size(), 4u);
    EXPECT_NE(draw_row(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER).second, general_shoulder);
    detach_pad(device);
}

} // namespace
