// A headless run of the synthetic stage: layer A scrolls at 4 pixels a frame
// with its map streaming in, and the renderer draws the frames; with zlib
// they are also written as PNG files (stage_frame_*.png in the working folder).
#include <cstdio>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/stage_map.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/src/video/renderer.h"
#if DUSTMOOR_TEST_PNG
#include "runtime/tests/video/png_writer.h"
#endif

namespace {

std::vector<uint32_t> frame(frame_pixel_count);

// Tile t: a frame of pen 15 around a square of pen 1 + t % 14.
void put_tiles()
{
    for (uint32_t t = 0; t < tile_rom_size / 32; ++t)
        for (uint32_t row = 0; row < 8; ++row)
            for (uint32_t plane = 0; plane < 4; ++plane) {
                uint8_t pen = uint8_t(1 + t % 14);
                if ((t & 0xFF) == 0x10) { // the blank tile
                    tile_rom[32 * t + 4 * row + plane] = 0;
                    continue;
                }
                uint8_t bits = 0;
                for (uint32_t x = 0; x < 8; ++x) {
                    uint8_t p = (row == 0 || x == 0) ? 15 : pen;
                    if ((p >> plane) & 1)
                        bits = uint8_t(bits | (0x80 >> x));
                }
                tile_rom[32 * t + 4 * row + plane] = bits;
            }
}

// Every colour a bright one that differs with its pen and its palette.
void put_colours()
{
    for (uint32_t c = 0; c < 2048; ++c) {
        uint32_t pen = c & 15;
        uint16_t r = uint16_t((pen * 2 + 1) & 31), g = uint16_t((c >> 4) * 5 & 31), b = uint16_t(31 - pen * 2);
        uint16_t colour = uint16_t(r | g << 5 | b << 10);
        bus_write_word(0x140000 + 2 * c, colour, 0xFFFF);
    }
}

void render_board()
{
    reset_renderer();
    capture_video_state();
    render_video(frame.data());
}

// What the vertical-blank handler writes of layer A's shadows.
void write_layer_a_scroll()
{
    bus_write_byte(0x603402, read_work_byte(scroll_register_shadow));
    bus_write_byte(0x603400, read_work_byte(scroll_shadow_a_x_low));
    bus_write_byte(0x603018, read_work_byte(scroll_shadow_a_y_low));
}

// The columns of row 10 that show the map: those of another colour than the
// background, which a column past the map's end shows.
int map_columns(const std::vector<uint32_t>& picture, uint32_t background)
{
    int count = 0;
    for (int x = 0; x < frame_width; ++x)
        if ((picture[size_t(10) * frame_width + size_t(x)] & 0xFFFFFF) != background)
            ++count;
    return count;
}

void write_picture(const std::string& name)
{
#if DUSTMOOR_TEST_PNG
    EXPECT_EQ(write_png(name, frame.data(), frame_width, frame_height, frame_width), "");
#else
    (void)name;
#endif
}

} // namespace

TEST_F(stage_test, a_two_strip_stage_scrolls_with_its_map_streaming_in)
{
    start();
    put_tiles();
    put_colours();
    fill_layer(0x600000, 0, 0x10);
    fill_layer(0x602000, 0, 0x10);
    write_work_byte(stage_number, 0);
    init_stage_scroll();
    write_work_byte(row_phase_a, 2); // no rows to stream
    write_work_byte(row_phase_b, 2);
    // The stage's map is first built around the camera (job 19), then it scrolls.
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(job_queue_read, job_queue_start);
    start_map_redraw();
    build_stage_map(0);
    write_work_long(speed_a_x, 0x40000);
    write_work_long(pending_a_x, 0x40000);
    // Layer A moves at its own speed; layer B, in front, stands still and blank.
    write_work_byte(layer_mode_106008, 0x83);
    fill_layer(0x602000, 0, 0x10);
    std::vector<uint32_t> first;
    for (int f = 0; f <= 80; ++f) {
        update_scroll_frame();
        compute_scroll_deltas();
        write_layer_a_scroll();
        if (f % 16 == 0) {
            render_board();
            if (f == 0)
                first = frame;
            write_picture("stage_frame_" + std::to_string(f) + ".png");
        }
    }
    // 64 frames at 4 pixels, then 2 pixels a frame from the script's entry at 256.
    ASSERT_EQ(read_work_word(layer_a_x), 352 + 4 * 64 + 2 * 17);
    // At x 642 the screen shows map x from about 300 on: the map's 512 pixels
    // end about 210 columns into the picture.
    uint32_t background = frame[size_t(10) * frame_width + 287] & 0xFFFFFF;
    EXPECT_EQ(map_columns(first, background), frame_width) << "the built map fills the screen";
    int shown = map_columns(frame, background);
    EXPECT_GT(shown, 190);
    EXPECT_LT(shown, 230) << "blank past the map's end";
}
