// The boot screen and the main loop's text jobs as pictures: the real
// program runs on the synthetic boot data with a small font in the tile ROM,
// and the renderer draws the board's state. The pictures are also written as
// PNG files (boot_screen.png, attract_texts.png in the working folder) for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/video/renderer.h"
#if DUSTMOOR_TEST_PNG
#include "runtime/tests/video/png_writer.h"
#endif

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t yellow = 0xFFFF00;
constexpr uint32_t black = 0x000000;

std::vector<uint32_t> frame(frame_pixel_count);

void render_board()
{
    reset_renderer();
    capture_video_state();
    render_video(frame.data());
}

uint32_t pixel(int x, int y) { return frame[size_t(y) * frame_width + size_t(x)] & 0xFFFFFF; }

// Checks the text's glyphs pixel by pixel where the fixed layer shows the
// cell (row, column): column 14 is the picture's left edge, row 2 its top.
void expect_text(const char* text, int row, int column, uint32_t colour)
{
    for (int k = 0; text[k]; ++k) {
        char character = text[k] == '@' ? ' ' : text[k];
        int left = (column + k - 14) * 8;
        int top = (row - 2) * 8;
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool set = x >= 1 && x <= 5 && (boot_font_row(character, y) >> (5 - x)) & 1;
                if (pixel(left + x, top + y) != (set ? colour : black))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "character " << k << " of " << text;
    }
}

void write_picture(const char* name)
{
#if DUSTMOOR_TEST_PNG
    std::string error = write_png(name, frame.data(), frame_width, frame_height, frame_width);
    EXPECT_EQ(error, "");
    std::FILE* file = std::fopen(name, "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    EXPECT_EQ(signature[1], 'P');
    EXPECT_EQ(signature[2], 'N');
    EXPECT_EQ(signature[3], 'G');
#else
    (void)name;
#endif
}

// Runs the power-on path with the test switch held: the release wait shows
// its texts and ends a frame each turn.
uint64_t boot_screen_hash(const synthetic_program& program)
{
    EXPECT_EQ(load_boot_program(program), nullptr);
    EXPECT_EQ(load_program_tables(), nullptr);
    put_boot_font();
    run_boot(3, nullptr, true);
    render_board();
    return picture_hash(frame.data());
}

} // namespace

TEST(boot_picture_test, the_boot_screens_texts_show_in_the_picture)
{
    uint64_t without_texts = boot_screen_hash(boot_program());
    uint64_t with_texts = boot_screen_hash(boot_program_with_texts());
    EXPECT_NE(with_texts, without_texts);
    expect_text("RELEASE@TEST@SWITCH", 12, 18, white);
    expect_text("TEST@SWITCH@HELD", 14, 18, white);
    expect_text("DUSTMOOR@BOOT", 18, 20, yellow);
    expect_text("@@@@@@@@@@@", 10, 18, white); // the first screen's text is gone
    write_picture("boot_screen.png");
}

namespace {

struct attract_watch_record {
    int first_attract_frame;
    uint32_t fill_17;
    uint32_t fill_23;
    bool rendered;
};
attract_watch_record attract_watch;

uint32_t store_sum()
{
    uint32_t sum = 0;
    for (uint32_t k = 0; k < tile_ram_store_size; ++k)
        sum = sum * 31 + board.tile_ram[k];
    return sum;
}

void on_attract_frame(int frame_number)
{
    if (attract_watch.first_attract_frame == 0) {
        if (current_game_mode() != 1)
            return;
        attract_watch.first_attract_frame = frame_number;
    }
    int step = frame_number - attract_watch.first_attract_frame;
    if (step == 0) {
        write_work_byte(pending_jobs, 1);
        queue_job(0x1135); // job 17: pair 3 over the fixed layer and layer B
    } else if (step == 1) {
        attract_watch.fill_17 = store_sum();
        write_work_byte(pending_jobs, 2);
        queue_job(0x0007);
        queue_job(0x1735); // job 23, the same routine
    } else if (step == 2) {
        attract_watch.fill_23 = store_sum();
        write_work_byte(pending_jobs, 1);
        queue_job(0x0007);
        queue_job(0x0260); // message attribute: colour 3
        queue_job(0x0101); // message 1
        queue_job(0x0F02); // stage text 2, tall font
    } else {
        render_board();
        attract_watch.rendered = true;
        boot_probe.done = true;
    }
}

} // namespace

TEST(boot_picture_test, the_main_loops_text_jobs_show_in_the_picture)
{
    synthetic_program program = boot_program_with_texts();
    put_bytes(program, 0x009858 + 2 * 3, {0x40, 0x05});
    // Message 1: "HELLO" at row 8, column 20; "WORLD" at row 9, column 20.
    put_long(program, 0x00999A + 4 * 1, 0x0A0000);
    put_bytes(program, 0x0A0000, {0x00, 0x60, 0x04, 0x28, 'H', 'E', 'L', 'L', 'O', '/', 0x00, 0x60, 0x04, 0xA8, 'W',
                                  'O', 'R', 'L', 'D', '?'});
    // Stage text 2 in the tall font (top half of a glyph: the plain tile of
    // the character, bottom half blank): "RIDE" at row 20, column 22, colour 1.
    put_long(program, 0x0090E4, 0x0090EC);
    for (uint32_t g = 0; g <= 48; ++g)
        put_bytes(program, 0x0090EC + 4 * g, {0x00, uint8_t(g), 0x00, 0x10});
    put_long(program, 0x009D74 + 4 * 2, 0x0A0100);
    put_bytes(program, 0x0A0100, {0x00, 0x60, 0x0A, 0x2C, 0x01, 'R', 'I', 'D', 'E', '?'});
    ASSERT_EQ(load_boot_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    put_boot_font();
    attract_watch = {};
    run_boot(200, on_attract_frame);
    ASSERT_TRUE(attract_watch.rendered);
    EXPECT_EQ(attract_watch.fill_23, attract_watch.fill_17) << "jobs 17 and 23 draw the same";
    expect_text("HELLO", 8, 20, white);
    expect_text("WORLD", 9, 20, white);
    expect_text("RIDE", 20, 22, yellow);
    write_picture("attract_texts.png");
}
