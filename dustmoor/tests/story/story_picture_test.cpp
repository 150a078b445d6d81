// A headless run of the synthetic story through the renderer: its first two
// scenes with their pieces, fade, scrolling and picture script. With zlib the
// frames are also written as PNG files (story_frame_*.png in the working
// folder) for a person to look at.
#include <set>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/story/story_test_support.h"
#include "runtime/src/video/renderer.h"
#if DUSTMOOR_TEST_PNG
#include "runtime/tests/video/png_writer.h"
#endif

namespace {

std::vector<uint32_t> frame(frame_pixel_count);

// What the vertical-blank handler writes of the layers' scroll shadows.
void write_layer_scroll()
{
    bus_write_byte(0x603402, read_work_byte(scroll_register_shadow));
    bus_write_byte(0x603400, read_work_byte(scroll_register_shadow + 1));
    bus_write_byte(0x603018, read_work_byte(scroll_register_shadow_a_y + 1));
    bus_write_byte(0x603403, read_work_byte(scroll_register_shadow_b_x));
    bus_write_byte(0x603401, read_work_byte(scroll_register_shadow_b_x + 1));
    bus_write_byte(0x603019, read_work_byte(table_scroll_y + 1));
}

std::vector<uint32_t> render_board(const std::string& name)
{
    write_layer_scroll();
    reset_renderer();
    capture_video_state();
    render_video(frame.data());
#if DUSTMOOR_TEST_PNG
    EXPECT_EQ(write_png(name, frame.data(), frame_width, frame_height, frame_width), "");
#else
    (void)name;
#endif
    return frame;
}

size_t colours_in(const std::vector<uint32_t>& picture)
{
    std::set<uint32_t> colours(picture.begin(), picture.end());
    return colours.size();
}

} // namespace

TEST_F(story_test, the_first_two_scenes_play_headless_through_the_renderer)
{
    start();
    put_story_tiles();
    bus_write_byte(0x5C0713, 0x04); // the colour bases of the screen reset
    bus_write_byte(0x5C0715, 0x25);

    ASSERT_TRUE(story_until_step(5));
    std::vector<uint32_t> first = render_board("story_frame_0_scene_1.png");
    EXPECT_GT(colours_in(first), 8u) << "scene 1's piece in its palettes";

    ASSERT_TRUE(story_until_step(7));
    std::vector<uint32_t> faded = render_board("story_frame_1_faded.png");
    EXPECT_NE(faded, first) << "palette 0 of layer B faded to white";

    ASSERT_TRUE(story_until_step(8));
    for (int f = 0; f < 45; ++f)
        story_frame();
    std::vector<uint32_t> scrolled = render_board("story_frame_2_scrolling.png");
    EXPECT_NE(scrolled, faded) << "both layers moved";

    ASSERT_TRUE(story_until_step(11));
    std::vector<uint32_t> pictures = render_board("story_frame_3_pictures.png");
    EXPECT_NE(pictures, scrolled) << "the picture script's three pictures on layer A";

    ASSERT_TRUE(story_until_step(17));
    std::vector<uint32_t> second = render_board("story_frame_4_scene_2.png");
    EXPECT_NE(second, pictures);
    EXPECT_GT(colours_in(second), 8u);
}
