// Tests of the renderer: the fixture table, checked by
// exact pixels and picture hashes, and the inner steps' edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/video/renderer.h"
#include "runtime/src/video/renderer_state.h"
#include "runtime/tests/video/video_fixtures.h"

using namespace video_fixtures;

namespace {

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v);
    return text;
}

std::string hex64(uint64_t v)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
    return text;
}

// Checks expectations against a picture of the given stride and size; reports
// at most a few mismatches by position.
void check_pixels(const char* what, const std::vector<pixel_expectation>& expected, const uint32_t* pixels,
                  int stride, int width)
{
    int failures = 0;
    for (const pixel_expectation& e : expected) {
        ASSERT_GE(e.x, 0) << what;
        ASSERT_LT(e.x, width) << what;
        ASSERT_GE(e.y, 0) << what;
        ASSERT_LT(e.y, frame_height) << what;
        uint32_t got = pixels[e.y * stride + e.x];
        if (got != e.rgb && failures++ < 8)
            ADD_FAILURE() << what << " pixel (" << e.x << ", " << e.y << "): got " << hex(got) << ", expected "
                          << hex(e.rgb);
    }
    EXPECT_EQ(failures, 0) << what << ": " << failures << " of " << expected.size() << " pixels differ";
}

class video_fixture_test : public ::testing::TestWithParam<video_fixture> {};

TEST_P(video_fixture_test, shows_its_pixels)
{
    const video_fixture& fixture = GetParam();
    SCOPED_TRACE(fixture.name + ": " + fixture.story);
    std::vector<uint32_t> frame(frame_pixel_count, 0xDEADBEEF);
    render_fixture(fixture, frame.data());

    if (fixture.frame_pixels)
        check_pixels("frame", fixture.frame_pixels(), frame.data(), frame_width, frame_width);
    wide_picture_view wide = get_wide_picture();
    EXPECT_EQ(wide.width, fixture.wide_width);
    if (fixture.wide_pixels)
        check_pixels("wide picture", fixture.wide_pixels(), wide.pixels, wide_picture_stride, wide.width);
    EXPECT_NE(fixture.hash, 0u) << "every fixture has its hash; this one's is " << hex64(picture_hash(frame.data()));
    EXPECT_EQ(hex64(picture_hash(frame.data())), hex64(fixture.hash));
}

INSTANTIATE_TEST_SUITE_P(video_fixtures, video_fixture_test, ::testing::ValuesIn(fixture_table()),
                         [](const ::testing::TestParamInfo<video_fixture>& info) { return info.param.name; });

// A fresh renderer over a cleared board, with the fixtures' tiles.
class video_renderer_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_chip_state();
        write_standard_tiles();
        write_standard_sprite_tiles();
        reset_renderer();
    }
    std::vector<uint32_t> frame = std::vector<uint32_t>(frame_pixel_count, 0);
    void render()
    {
        capture_video_state();
        render_video(frame.data());
    }
    uint32_t at(int sx, int sy) const { return frame[(sy - 16) * frame_width + (sx - 16)]; }
    static int dirty_cells(int layer)
    {
        int n = 0;
        for (uint8_t d : video::state.layers[layer].dirty)
            n += d != 0;
        return n;
    }
    static bool any_all_dirty()
    {
        for (const video::layer_record& rec : video::state.layers)
            if (rec.all_dirty)
                return true;
        return false;
    }
};

// ---- The tilemap layers ----

TEST_F(video_renderer_test, reset_gives_the_start_state)
{
    EXPECT_EQ(video::state.layers[0].x_base, -96);
    EXPECT_EQ(video::state.layers[1].x_base, -90);
    EXPECT_EQ(video::state.layers[2].x_base, -90);
    for (const video::layer_record& rec : video::state.layers) {
        EXPECT_EQ(rec.h_count, 1);
        EXPECT_EQ(rec.v_count, 1);
        EXPECT_TRUE(rec.all_dirty);
    }
    EXPECT_EQ(video::state.shading_offset, 2048);
    EXPECT_FALSE(video::state.colour_table_converted);
    EXPECT_EQ(video::state.clip.left, 16);
    EXPECT_EQ(video::state.clip.right, 303);
    EXPECT_EQ(get_wide_picture().width, 288);
    EXPECT_EQ(wide_picture_left(), 0);
}

TEST_F(video_renderer_test, a_code_byte_marks_only_its_cell)
{
    render(); // everything decoded and clean
    ASSERT_FALSE(any_all_dirty());
    board.tile_ram[0x2000 + 0x800 * 2 + 5 + 64 * 3] = 7; // layer 2, column 5, row 3
    video::sync_tile_shadow();
    EXPECT_EQ(dirty_cells(0), 0);
    EXPECT_EQ(dirty_cells(1), 0);
    EXPECT_EQ(dirty_cells(2), 1);
    EXPECT_TRUE(video::state.layers[2].dirty[5 + 64 * 3]);
    video::decode_layer_cells(2);
    EXPECT_EQ(video::state.layers[2].cells[5 + 64 * 3].code, 7);
    EXPECT_EQ(dirty_cells(2), 0);
}

TEST_F(video_renderer_test, a_bank_nibble_marks_only_the_cells_of_its_bank)
{
    // Attribute bits 2-3: cell 0 selects bank 0, cell 1 bank 1, cell 2 bank 2, cell 3 bank 3.
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 4; ++c)
            set_cell(layer, c, 0, static_cast<uint8_t>(c << 2), 0x10);
    render();
    ASSERT_FALSE(any_all_dirty());

    set_bank_bytes(0x01, 0x00); // bank 0 = 1, bank 1 unchanged
    video::sync_tile_shadow();
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(dirty_cells(layer), 2048 - 3) << "every cell of bank 0: all but cells 1-3";
        EXPECT_FALSE(video::state.layers[layer].dirty[1]);
    }
    render();
    set_bank_bytes(0x21, 0x00); // only bank 1 changes
    video::sync_tile_shadow();
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(dirty_cells(layer), 1);
        EXPECT_TRUE(video::state.layers[layer].dirty[1]);
    }
    render();
    set_bank_bytes(0x21, 0x50); // bank 3 = 5
    video::sync_tile_shadow();
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(dirty_cells(layer), 1);
        EXPECT_TRUE(video::state.layers[layer].dirty[3]);
    }
    EXPECT_EQ(video::state.bank[0], 1);
    EXPECT_EQ(video::state.bank[1], 2);
    EXPECT_EQ(video::state.bank[2], 0);
    EXPECT_EQ(video::state.bank[3], 5);
}

TEST_F(video_renderer_test, cells_decode_code_colour_and_flip)
{
    // attribute 0b101_1_01_11: colour 5, bit 4, bits 2-3 = 1, bits 0-1 = 3.
    const uint8_t attribute = 0xB7;
    set_cell(1, 0, 0, attribute, 0x5A);
    set_bank_bytes(0x90, 0x00); // bank 1 = 9 (0b10_01): bits 0-1 = 1, bits 2-3 = 2
    board.priority_registers[10] = 3 << 3;  // layer 1 colour base 48
    render();
    const video::decoded_cell& by_bank = video::state.layers[1].cells[0];
    // code = e | (a & 3) << 8 | bit 4 << 10 | (bank & 3) << 11 | (bank >> 2) << 13
    EXPECT_EQ(by_bank.code, 0x5A | 3 << 8 | 1 << 10 | 1 << 11 | 2 << 13);
    EXPECT_EQ(by_bank.colour, 5 + 48);
    EXPECT_FALSE(by_bank.vflip); // attribute bit 1 set, flip-byte bit 2 clear

    set_control_byte(0x40); // the attribute's own bits 2-3 (1) instead of the bank's
    set_flip_byte(0x04);
    render();
    const video::decoded_cell& own = video::state.layers[1].cells[0];
    EXPECT_EQ(own.code, 0x5A | 3 << 8 | 1 << 10 | 1 << 11 | 2 << 13);
    set_cell(1, 0, 0, 0xBB, 0x5A); // bits 2-3 = 2 select bank 2 (0) but the own bits give 2
    render();
    EXPECT_EQ(video::state.layers[1].cells[0].code, 0x5A | 3 << 8 | 1 << 10 | 2 << 11 | 0 << 13);
    EXPECT_TRUE(video::state.layers[1].cells[0].vflip);
}

// Every attribute byte in every layer, under both sources of the code's bits
// 11-12 and the cell flip on: the cells of a wholly dirty layer, decoded a
// group of eight at once, have the fields the one-cell-at-a-time decoding
// (the renderer without AVX2) gives them.
TEST_F(video_renderer_test, cells_decode_alike_in_groups_and_one_by_one)
{
    for (int layer = 0; layer < 3; ++layer)
        for (int c = 0; c < 2048; ++c)
            set_cell(layer, c & 63, c >> 6, static_cast<uint8_t>(c + 85 * layer), static_cast<uint8_t>(7 * c + layer));
    set_bank_bytes(0x9A, 0x5F);
    set_flip_byte(0x04);
    board.priority_registers[9] = 0x30;
    board.priority_registers[10] = 0x1B;
    for (const uint8_t control : {0x00, 0x40}) {
        set_control_byte(control);
        std::vector<video::decoded_cell> grouped, single;
        for (std::vector<video::decoded_cell>* cells : {&grouped, &single}) {
            video::allow_avx2 = cells == &grouped;
            reset_renderer();
            render();
            for (const video::layer_record& rec : video::state.layers)
                cells->insert(cells->end(), std::begin(rec.cells), std::end(rec.cells));
        }
        video::allow_avx2 = true;
        for (size_t k = 0; k < grouped.size(); ++k) {
            SCOPED_TRACE("control " + std::to_string(control) + ", layer " + std::to_string(k / 2048) + ", cell " +
                         std::to_string(k % 2048));
            ASSERT_EQ(grouped[k].code, single[k].code);
            ASSERT_EQ(grouped[k].colour, single[k].colour);
            ASSERT_EQ(grouped[k].vflip, single[k].vflip);
        }
    }
}

TEST_F(video_renderer_test, colour_base_change_redecodes_the_layer)
{
    set_cell(2, 0, 0, 7 << 5, 1);
    board.priority_registers[10] = 7; // layer 2 base 112
    render();
    EXPECT_EQ(video::state.layers[2].cells[0].colour, (7 + 112) & 0x7F);
    board.priority_registers[10] = 1;
    render();
    EXPECT_EQ(video::state.layers[2].cells[0].colour, 7 + 16);
}

TEST_F(video_renderer_test, flip_bits_1_2_make_every_layer_all_dirty)
{
    render();
    set_flip_byte(0x02);
    video::sync_tile_shadow();
    for (const video::layer_record& rec : video::state.layers)
        EXPECT_TRUE(rec.all_dirty);
    EXPECT_EQ(video::state.flip, 2);
    EXPECT_FALSE(video::state.layers[1].screen_flip);
    render();
    set_flip_byte(0x0B); // bit 0 on: every layer's screen flip; bits 1-2 unchanged; bit 3 dropped
    video::sync_tile_shadow();
    EXPECT_EQ(video::state.flip, 3);
    for (const video::layer_record& rec : video::state.layers) {
        EXPECT_TRUE(rec.screen_flip);
        EXPECT_TRUE(rec.all_dirty);
    }
}

TEST_F(video_renderer_test, scroll_tables_are_the_ones_captured_at_the_early_callback)
{
    fill_x_map(1);
    set_scroll_word(1, 0, 8);
    capture_video_state();
    set_scroll_word(1, 0, 100); // after cycle 0x4000: not this frame's
    render_video(frame.data());
    EXPECT_EQ(at(16, 16), x_map_rgb(0, 16 + 90 + 8));
    render();
    EXPECT_EQ(at(16, 16), x_map_rgb(0, 16 + 90 + 100));
}

TEST_F(video_renderer_test, capture_fills_the_value_lists_by_mode)
{
    for (int m = 0; m < 256; ++m)
        set_scroll_word(2, m, static_cast<uint16_t>(1000 + m));
    for (int k = 0; k < 64; ++k)
        set_column_byte(2, k, static_cast<uint8_t>(k + 1));
    const video::layer_record& rec = video::state.layers[2];

    set_scroll_mode(2, 1); // count 1
    capture_video_state();
    EXPECT_EQ(rec.h_count, 1);
    EXPECT_EQ(rec.v_count, 1);
    EXPECT_EQ(rec.h_values[0], 1000);
    EXPECT_EQ(rec.v_values[0], 13); // the byte at b + 0x180C

    set_scroll_mode(2, 2); // 32 values spread over 256 lines from the vertical value 13 on
    capture_video_state();
    EXPECT_EQ(rec.h_count, 256);
    EXPECT_EQ(rec.h_values[13], 1000);
    EXPECT_EQ(rec.h_values[13 + 9], 1008);
    EXPECT_EQ(rec.h_values[12], 1000 + 248);

    set_scroll_mode(2, 6); // column scroll with 32 values: words 0, 8, 16 ...
    capture_video_state();
    EXPECT_EQ(rec.h_count, 32);
    EXPECT_EQ(rec.v_count, 64);
    EXPECT_EQ(rec.h_values[1], 1008);
    EXPECT_EQ(rec.h_values[31], 1248);
    EXPECT_EQ(rec.v_values[63], 64);

    set_scroll_mode(2, 4); // column scroll, one x value 1000: columns placed from (1000 >> 3) & 63 = 61
    capture_video_state();
    EXPECT_EQ(rec.h_count, 1);
    EXPECT_EQ(rec.v_values[61], 1);
    EXPECT_EQ(rec.v_values[60], 64);

    EXPECT_EQ(video::state.layers[0].h_count, 1);
    EXPECT_EQ(video::state.layers[0].h_values[0], 0);
}

// With no sprites, the flipped screen is the picture turned around: screen
// pixel (x, y) flipped shows what (319 - x, 255 - y) shows unflipped, for
// every scroll mode (the line and column values are taken in reverse).
TEST_F(video_renderer_test, a_flipped_screen_is_the_picture_turned_around)
{
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE("scroll mode " + std::to_string(mode));
        SetUp();
        fill_x_map(0);
        for (int row = 0; row < 32; ++row) // layer 0 only in part of the picture
            for (int column = 0; column < 64; ++column)
                if ((row + column) % 3)
                    set_cell(0, column, row, 0, 0);
        fill_y_map(1);
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 64; ++column)
                if ((row * 7 + column) % 4 == 0)
                    set_cell(1, column, row, 0, 0);
        fill_x_map(2);
        for (int layer : {1, 2}) {
            set_scroll_mode(layer, mode);
            for (int m = 0; m < 256; ++m)
                set_scroll_word(layer, m, static_cast<uint16_t>(m * (layer + 2) + 1000 * layer));
            for (int k = 0; k < 64; ++k)
                set_column_byte(layer, k, static_cast<uint8_t>(k * (layer + 4) + 17));
        }
        render();
        const std::vector<uint32_t> upright = frame;
        set_flip_byte(1);
        render();
        int differing = 0;
        for (int y = 0; y < frame_height; ++y)
            for (int x = 0; x < frame_width; ++x)
                differing += frame[y * frame_width + x] != upright[(223 - y) * frame_width + (287 - x)];
        EXPECT_EQ(differing, 0);
    }
}

// ---- The sprites ----

TEST_F(video_renderer_test, sprites_sort_by_order_number)
{
    sprite_spec s;
    s.order = 10;
    set_sprite(5, s);
    set_sprite(9, s);
    s.order = 0;
    set_sprite(3, s);
    set_sprite(0, s);
    s.order = 127;
    set_sprite(127, s);
    video::sort_sprites();
    EXPECT_EQ(video::state.sprite_order[10], 5);
    EXPECT_EQ(video::state.sprite_order[0], 0);
    EXPECT_EQ(video::state.sprite_order[127], 127);
    int used = 0;
    for (int slot : video::state.sprite_order)
        used += slot >= 0;
    EXPECT_EQ(used, 3);
}

TEST_F(video_renderer_test, zoom_steps)
{
    EXPECT_EQ(video::sprite_zoom_step(64), 0x10000);
    EXPECT_EQ(video::sprite_zoom_step(128), 0x8000);
    EXPECT_EQ(video::sprite_zoom_step(32), 0x20000);
    EXPECT_EQ(video::sprite_zoom_step(0), 0x800000);
}

TEST_F(video_renderer_test, a_shadow_shades_an_opaque_pixel_once)
{
    video::sprite_pen_rule rule{0x80000000u, 5 * 16, 2048, 0x80, true};
    uint16_t colour = 300;
    uint8_t priority = 1;
    video::plot_sprite_pixel(&colour, &priority, 15, rule);
    EXPECT_EQ(colour, 300 + 2048);
    EXPECT_EQ(priority, 0x81);
    video::plot_sprite_pixel(&colour, &priority, 15, rule);
    EXPECT_EQ(colour, 300 + 2048);
    rule.shading = 4096;
    rule.shadow_bits = 0xC0;
    colour = 300, priority = 1;
    video::plot_sprite_pixel(&colour, &priority, 15, rule);
    EXPECT_EQ(colour, 300 + 4096);
    EXPECT_EQ(priority, 0xC1);
    // a normal pen behind a highlight is highlighted; the position then closes
    rule.shadow = false;
    video::plot_sprite_pixel(&colour, &priority, 3, rule);
    EXPECT_EQ(colour, 5 * 16 + 3 + 4096);
    EXPECT_EQ(priority, 31);
    video::plot_sprite_pixel(&colour, &priority, 4, rule);
    EXPECT_EQ(colour, 5 * 16 + 3 + 4096);
}

TEST_F(video_renderer_test, a_hidden_pen_still_closes_the_position)
{
    video::sprite_pen_rule rule{0xFE | 0x80000000u, 2 * 16, 2048, 0x80, false};
    uint16_t colour = 77;
    uint8_t priority = 4; // the front layer drew here
    video::plot_sprite_pixel(&colour, &priority, 9, rule);
    EXPECT_EQ(colour, 77);
    EXPECT_EQ(priority, 31);
}

// ---- The frame composition and colours ----

TEST_F(video_renderer_test, white_converts_to_255_153_255)
{
    video::convert_colour(10, 0x7FFF, 1.0f);
    EXPECT_EQ(video::state.colour_table[10], 0xFFFFFFu);
    EXPECT_EQ(video::state.colour_table[10 + 2048], 0x999999u);
    EXPECT_EQ(video::state.colour_table[10 + 4096], 0xFFFFFFu);
    video::convert_colour(11, 0x7FFF, dimming_factor(7));
    EXPECT_EQ(video::state.colour_table[11], 0xA5A5A5u); // 255 x 0.65 = 165.75
    // channels: red in bits 0-4, green 5-9, blue 10-14
    video::convert_colour(12, 0x001F, 1.0f);
    EXPECT_EQ(video::state.colour_table[12], 0xFF0000u);
    video::convert_colour(12, 0x03E0, 1.0f);
    EXPECT_EQ(video::state.colour_table[12], 0x00FF00u);
    video::convert_colour(12, 0x7C00, 1.0f);
    EXPECT_EQ(video::state.colour_table[12], 0x0000FFu);
}

TEST_F(video_renderer_test, dimming_factors)
{
    float factors[8];
    board.shadow_level = 7;
    board.video_bits_1c0200 = 0x10;
    board.priority_registers[5] = 0x10;
    video::state.layer_colour_base[1] = 0x30; // bank 3
    video::state.layer_colour_base[2] = 0x50; // bank 5
    video::state.sprite_colour_base = 0x20;   // banks 2 and 3
    video::compute_bank_dimming(factors);
    EXPECT_FLOAT_EQ(factors[3], 0.65f);
    EXPECT_EQ(factors[3], static_cast<float>(1.0 - 7 * static_cast<double>(0.4f) * 0.125));
    for (int k : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(factors[k], 1.0f) << k;

    board.video_bits_1c0200 = 0; // level 15
    video::compute_bank_dimming(factors);
    EXPECT_NEAR(factors[3], 0.25f, 1e-7);

    board.priority_registers[5] = 0x00; // sprites' two banks and layer 2's bank too
    video::compute_bank_dimming(factors);
    for (int k : {2, 3, 5})
        EXPECT_LT(factors[k], 1.0f) << k;
    for (int k : {0, 1, 4, 6, 7})
        EXPECT_EQ(factors[k], 1.0f) << k;

    board.priority_registers[5] = 0x3E;
    video::compute_bank_dimming(factors);
    for (float f : factors)
        EXPECT_EQ(f, 1.0f);
}

TEST_F(video_renderer_test, an_unchanged_palette_converts_nothing)
{
    render();
    ASSERT_TRUE(video::state.colour_table_converted);
    video::state.colour_table[5] = 0x123456; // would be overwritten by a conversion
    render();
    EXPECT_EQ(video::state.colour_table[5], 0x123456u);
    board.palette_ram[2 * 5 + 1] ^= 1; // colour 5 changes
    render();
    EXPECT_EQ(video::state.colour_table[5], rgb_of_word(static_cast<uint16_t>(palette_word(5) ^ 1), 1.0f));
    video::state.colour_table[300] = 0x123456; // bank 1
    board.shadow_level = 3;
    board.priority_registers[5] = 0x10;
    board.priority_registers[10] = 1 << 3; // layer 1 in bank 1: its factor changes, the bank is converted
    render();
    EXPECT_EQ(video::state.colour_table[300], rgb_of_word(palette_word(300), dimming_factor(3)));
}

TEST_F(video_renderer_test, picture_hash_is_fnv1a_of_red_green_blue)
{
    std::vector<uint32_t> pixels(frame_pixel_count, 0);
    pixels[0] = 0x00ABCDEF;
    uint64_t expected = fnv1a_basis;
    for (int i = 0; i < frame_pixel_count; ++i)
        for (int shift : {16, 8, 0})
            expected = (expected ^ ((pixels[i] >> shift) & 0xFF)) * fnv1a_prime;
    EXPECT_EQ(picture_hash(pixels.data()), expected);
    pixels[0] = 0xFFABCDEF; // the unused top byte is not hashed
    EXPECT_EQ(picture_hash(pixels.data()), expected);
}

// ---- The entry points and the wide picture ----

TEST_F(video_renderer_test, margins_are_clamped)
{
    EXPECT_EQ(set_picture_margins(300, 10), 0);
    EXPECT_EQ(video::state.left_margin, 224);
    EXPECT_EQ(video::state.right_margin, 0);
    EXPECT_EQ(set_picture_margins(55, 100), 169);
    EXPECT_EQ(video::state.left_margin, 55);
    EXPECT_EQ(video::state.right_margin, 100);
    EXPECT_EQ(set_picture_margins(55, 200), 169);
    EXPECT_EQ(video::state.right_margin, 169);
    EXPECT_EQ(set_picture_margins(-5, -1), 224);
    EXPECT_EQ(video::state.left_margin, 0);
    EXPECT_EQ(video::state.right_margin, 0);
}

TEST_F(video_renderer_test, narrow_shift_is_clamped_per_frame)
{
    set_narrow_layer_shift(-300, 500);
    EXPECT_EQ(video::state.requested_shift, -300);
    EXPECT_EQ(video::state.requested_lines, 224);
    set_picture_margins(55, 20);
    render_video(nullptr);
    EXPECT_EQ(video::state.narrow_shift, -55);
    EXPECT_EQ(video::state.narrow_lines, 224);
    set_narrow_layer_shift(300, -4);
    render_video(nullptr);
    EXPECT_EQ(video::state.narrow_shift, 20);
    EXPECT_EQ(video::state.narrow_lines, 0);
    set_picture_margins(0, 0);
    set_narrow_layer_shift(10, 10);
    render_video(nullptr);
    EXPECT_EQ(video::state.narrow_shift, 0);
    EXPECT_EQ(video::state.narrow_lines, 0);
}

TEST_F(video_renderer_test, margins_take_effect_at_the_next_render)
{
    render();
    set_picture_margins(55, 55);
    EXPECT_EQ(get_wide_picture().width, 288);
    EXPECT_EQ(video::state.clip.left, 16);
    render();
    EXPECT_EQ(get_wide_picture().width, 398);
    EXPECT_EQ(wide_picture_left(), 55);
    set_picture_margins(0, 0);
    render();
    EXPECT_EQ(get_wide_picture().width, 288);
    EXPECT_EQ(wide_picture_left(), 0);
}

TEST_F(video_renderer_test, render_video_without_a_frame_renders_nothing)
{
    std::fill(frame.begin(), frame.end(), 0x777777u);
    fill_x_map(0);
    capture_video_state();
    render_video(nullptr);
    EXPECT_EQ(frame[0], 0x777777u);
    EXPECT_FALSE(video::state.colour_table_converted);
    // but the shadow was taken
    EXPECT_EQ(video::state.tile_shadow[1], board.tile_ram[1]);
}

TEST_F(video_renderer_test, the_frame_gets_the_board_columns_of_the_wide_picture)
{
    fill_x_map(1);
    set_scroll_mode(1, 3);
    for (int m = 0; m < 256; ++m)
        set_scroll_word(1, m, static_cast<uint16_t>(m * 5));
    set_picture_margins(70, 30);
    render();
    wide_picture_view wide = get_wide_picture();
    ASSERT_EQ(wide.width, 388);
    for (int y = 0; y < frame_height; ++y)
        ASSERT_EQ(0, std::memcmp(frame.data() + y * frame_width, wide.pixels + y * wide_picture_stride + 70,
                                 frame_width * sizeof(uint32_t)))
            << "line " << y;
}

TEST_F(video_renderer_test, the_same_state_gives_the_same_picture)
{
    // A second frame of an unchanged state, after decoding and conversion were
    // cached, is the picture of a fresh renderer.
    fill_x_map(1);
    fill_y_map(2);
    set_scroll_mode(2, 7);
    for (int k = 0; k < 64; ++k)
        set_column_byte(2, k, static_cast<uint8_t>(k * 7));
    board.priority_registers[4] = 0x30;
    for (int s = 0; s < 20; ++s) {
        sprite_spec spec;
        spec.centre_x = 20 + 14 * s, spec.centre_y = 30 + 9 * s, spec.width = 2, spec.height = 2;
        spec.code = static_cast<uint16_t>(s), spec.colour = s, spec.order = s + 1, spec.zoom_x = spec.zoom_y = 50 + s;
        set_sprite(s + 1, spec);
    }
    render();
    std::vector<uint32_t> first = frame;
    render();
    EXPECT_EQ(first, frame);
    reset_renderer();
    render();
    EXPECT_EQ(first, frame);
}

// Frames rendered one after the other, with the decoded cells and the colour
// table carried over, are the pictures a fresh renderer gives for the same
// chip state: the shadow, the dirty marks and the colour cache miss nothing.
void check_cached_frames_match_fresh_renders(void (*set_up)(), void (*step)(int), void (*picture)())
{
    std::vector<uint32_t> cached(frame_pixel_count), fresh(frame_pixel_count);
    reset_renderer();
    set_up();
    for (int frame = 0; frame < 6; ++frame) {
        step(frame);
        capture_video_state();
        render_video(cached.data());
        const wide_picture_view wide = get_wide_picture();
        const std::vector<uint32_t> cached_wide(wide.pixels, wide.pixels + frame_height * wide_picture_stride);
        const int cached_width = wide.width;

        reset_renderer();
        if (picture)
            picture();
        capture_video_state();
        render_video(fresh.data());
        ASSERT_EQ(cached, fresh) << "frame " << frame;
        ASSERT_EQ(get_wide_picture().width, cached_width);
        if (cached_width > frame_width) {
            for (int y = 0; y < frame_height; ++y) {
                ASSERT_EQ(0, std::memcmp(cached_wide.data() + y * wide_picture_stride,
                                         get_wide_picture().pixels + y * wide_picture_stride,
                                         cached_width * sizeof(uint32_t)))
                    << "frame " << frame << " line " << y;
            }
        }
        // Continue from the fresh renderer: its state is the cached one's.
    }
}



TEST(video_renderer_cache, typical_frames_match_fresh_renders)
{
    check_cached_frames_match_fresh_renders(set_up_typical_scene, step_typical_scene, nullptr);
}

TEST(video_renderer_cache, worst_case_frames_match_fresh_renders)
{
    check_cached_frames_match_fresh_renders(set_up_worst_scene, step_worst_scene, set_worst_scene_picture);
}

// The benchmark's busy scenes, frame after frame, give the pictures they gave
// when their hashes were taken: the fast paths of the layers, the sprites and
// the output may change only the time a frame takes. The wide picture is
// hashed too (the worst scene's 512 columns).
uint64_t scene_hash(void (*set_up)(), void (*step)(int), int frames)
{
    std::vector<uint32_t> frame(frame_pixel_count);
    reset_renderer();
    set_up();
    uint64_t mix = fnv1a_basis;
    for (int n = 0; n < frames; ++n) {
        step(n);
        capture_video_state();
        render_video(frame.data());
        const wide_picture_view wide = get_wide_picture();
        for (int y = 0; y < frame_height && wide.width > frame_width; ++y) {
            fnv1a_chain line = {mix, {}, {}, wide.pixels + y * wide_picture_stride, static_cast<size_t>(wide.width)};
            fnv1a_add_chains(&line, 1);
            mix = line.hash;
        }
        fnv1a_chain chain = {mix, {}, {}, frame.data(), frame_pixel_count};
        fnv1a_add_chains(&chain, 1);
        mix = chain.hash;
    }
    return mix;
}

TEST(video_renderer_scenes, busy_scenes_keep_their_pictures)
{
    EXPECT_EQ(hex64(scene_hash(set_up_typical_scene, step_typical_scene, 12)), hex64(0xA062FF19052028DBull));
    EXPECT_EQ(hex64(scene_hash(set_up_worst_scene, step_worst_scene, 6)), hex64(0xE4C2B74CCC6F63CEull));
}

// The worst scene's first three frames, as the renderer's default paths give them.
constexpr uint64_t worst_scene_hash_3 = 0x704AF248E9FC5030ull;

// With the output kept, every frame is the picture a fresh renderer gives,
// though lines whose entries and colours stay are left as they are; the count
// of changes grows by one with a frame that rewrites a line (a sprite moved, a
// cell rewritten, a colour changed, another frame rendered into) and stays
// with one that changes nothing. Each line written takes the new count, and
// only those lines: a line whose pixels changed always has, so that a reader
// of the frame may take the others as they were.
TEST(video_renderer_cache, kept_output_gives_fresh_pictures_and_counts_changes)
{
    enum class written { none, some, all }; // the lines a frame writes
    struct change_case {
        const char* name;
        void (*change)();
        bool other_frame; // rendered into another frame than the kept one
        int changes;      // what the frame adds to the count
        written lines;
    };
    static sprite_spec moving;
    const change_case cases[] = {
        {"the first frame", [] {}, false, 1, written::all},
        {"nothing changed", [] {}, false, 0, written::none},
        {"a sprite moved", [] { moving.centre_x += 3, set_sprite(5, moving); }, false, 1, written::some},
        {"nothing changed again", [] {}, false, 0, written::none},
        {"a cell rewritten", [] { set_cell(1, 20, 12, 0x20, tile_solid + 4); }, false, 1, written::some},
        {"a colour changed", [] { board.palette_ram[2 * 37] ^= 0x7C; }, false, 1, written::all},
        {"a sprite moved back", [] { moving.centre_x -= 3, set_sprite(5, moving); }, false, 1, written::some},
        {"into another frame", [] {}, true, 1, written::all},
        {"back into the kept frame", [] {}, false, 1, written::all},
        {"nothing changed at last", [] {}, false, 0, written::none},
    };
    auto set_up = [] {
        clear_chip_state();
        write_standard_tiles();
        write_standard_sprite_tiles();
        fill_cells(1, 0, 63, 0, 31, 0x00, tile_checker);
        fill_cells(0, 4, 20, 6, 9, 0x40, tile_x_gradient);
        moving = {};
        moving.centre_x = 120, moving.centre_y = 90, moving.width = 2, moving.height = 2, moving.code = 0x41;
        set_sprite(5, moving);
    };
    auto render_into = [](std::vector<uint32_t>& frame) {
        capture_video_state();
        render_video(frame.data());
    };

    std::vector<std::vector<uint32_t>> pictures;
    std::vector<uint32_t> kept(frame_pixel_count, 0), other(frame_pixel_count, 0);
    reset_renderer();
    keep_frame_output(true);
    set_up();
    for (const change_case& c : cases) {
        c.change();
        std::vector<uint32_t>& frame = c.other_frame ? other : kept;
        const std::vector<uint32_t> before_pixels = frame;
        const uint64_t before = rendered_picture_changes();
        render_into(frame);
        EXPECT_EQ(rendered_picture_changes() - before, uint64_t(c.changes)) << c.name;
        int lines_written = 0;
        for (int y = 0; y < frame_height; ++y) {
            const bool line_written = rendered_line_changes(y) > before;
            lines_written += line_written;
            if (line_written) {
                EXPECT_EQ(rendered_line_changes(y), rendered_picture_changes()) << c.name << ", line " << y;
            }
            const bool pixels_changed = !std::equal(frame.begin() + y * frame_width, frame.begin() + (y + 1) * frame_width,
                                                    before_pixels.begin() + y * frame_width);
            if (pixels_changed) {
                EXPECT_TRUE(line_written) << c.name << ": line " << y << " changed without its count";
            }
        }
        const written seen = lines_written == 0 ? written::none
                             : lines_written == frame_height ? written::all
                                                            : written::some;
        EXPECT_EQ(int(seen), int(c.lines)) << c.name << ": " << lines_written << " lines written";
        pictures.push_back(frame);
    }
    keep_frame_output(false);

    std::vector<uint32_t> fresh(frame_pixel_count, 0);
    set_up();
    for (size_t k = 0; k < std::size(cases); ++k) {
        cases[k].change();
        reset_renderer();
        render_into(fresh);
        EXPECT_EQ(fresh, pictures[k]) << cases[k].name;
    }
}

// The sprites' AVX2 and SSSE3 paths and the SSE2 one, and the layers' and the output's
// AVX2 paths and the SSE2 ones, give the same pictures.
TEST(video_renderer_kernels, sse2_paths_give_the_same_pictures)
{
    struct paths {
        bool ssse3, avx2;
    };
    std::vector<uint32_t> frame(frame_pixel_count);
    for (const paths p : {paths{false, true}, paths{true, false}, paths{false, false}}) {
        video::allow_ssse3 = p.ssse3;
        video::allow_avx2 = p.avx2;
        for (const video_fixture& fixture : fixture_table()) {
            render_fixture(fixture, frame.data());
            EXPECT_EQ(hex64(picture_hash(frame.data())), hex64(fixture.hash))
                << fixture.name << (p.ssse3 ? "" : " without SSSE3") << (p.avx2 ? "" : " without AVX2");
        }
        EXPECT_EQ(hex64(scene_hash(set_up_worst_scene, step_worst_scene, 3)), hex64(worst_scene_hash_3))
            << (p.ssse3 ? "" : " without SSSE3") << (p.avx2 ? "" : " without AVX2");
    }
    video::allow_ssse3 = true;
    video::allow_avx2 = true;
}

} // namespace
