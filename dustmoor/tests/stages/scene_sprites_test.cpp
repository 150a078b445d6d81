// Scene sprites: the lists' layout and its bounds, script entries (links,
// sound, hold), slow movement, scaled offsets and depth groups.
#include "dustmoor/memory/object_record.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/tests/stages/stage_test_support.h"

namespace {

// Writes sprite frames, small scripts and a sprite list into program space, then lays the list out
// as 0x80-byte records in sprite RAM and checks their fields. A layout fills a record's position
// from the list and runs the first entry of its script, which selects a frame and stores the delay
// and the address of the next entry. Scaling, slow movement and depth groups then work on those
// same record fields. The frame table is found through a work RAM pointer, so start_scene() must
// set it before a script runs.
constexpr uint32_t frames = 0x0B7600; // frame k: byte 0 = 0x80 + k, code 0x100 + k, offsets -8, 4
constexpr uint32_t plain = 0x0B7700;  // frame 1, delay 7
constexpr uint32_t linked = 0x0B7710; // links twice to `plain`
constexpr uint32_t sound = 0x0B7730;  // sound 0x11, frame 3, delay 5
constexpr uint32_t hold = 0x0B7740;   // hold, delay 9
constexpr uint32_t list = 0x0B7800;

struct scene_sprites_test : stage_test {
    void SetUp() override
    {
        stage_test::SetUp();
        for (uint32_t k = 0; k < 8; ++k)
            put_bytes(program, frames + 8 * k,
                      {uint8_t(0x80 + k), k == 2 ? uint8_t(0x20) : uint8_t(0), 0x01, uint8_t(k), 0x00, 0x30, 0xF8,
                       0x04});
        put_bytes(program, plain, {0x00, 7, 0x00, 0x01});
        // The first link takes 6 bytes and 2 of padding, so the second stands at 0x0B7718, which
        // is the first one's target. The second leads to the plain script.
        put_bytes(program, linked, {0x40, 1, 0x00, 0x0B, 0x77, 0x18, 0, 0, 0x40, 2, 0x00, 0x0B, 0x77, 0x00});
        put_bytes(program, sound, {0x20, 5, 0x00, 0x11, 0x00, 0x03});
        put_bytes(program, hold, {0x80, 9});
        // The word is the number of entries less one: 2 stands for three entries of 8 bytes, each
        // an x word, a y word and a script address.
        put_word(program, list, 2);
        for (uint32_t k = 0; k < 3; ++k) {
            put_word(program, list + 2 + 8 * k, uint16_t(100 + k));
            put_word(program, list + 4 + 8 * k, uint16_t(50 + k));
            put_long(program, list + 6 + 8 * k, plain);
        }
        for (uint32_t s = 0; s < 64; ++s)
            put_word(program, 0x0134C0 + 2 * s, uint16_t(0x1000 + s));
        // Depth table for indexes 0 to 88, one step of zoom for 8 of depth: index 40 gives 0x10 +
        // 5 = 0x15.
        for (uint32_t d = 0; d < 89; ++d)
            put_bytes(program, 0x05CAEA + d, {uint8_t(0x10 + d / 8)});
    }
    void start_scene()
    {
        start();
        write_work_long(script_pointer_10615c, frames);
    }
};

} // namespace

TEST_F(scene_sprites_test, a_list_of_count_2_lays_out_three_numbered_records)
{
    start_scene();
    lay_out_scene_sprites(list);
    for (uint32_t k = 0; k < 3; ++k) {
        uint32_t r = 0x180000 + 0x80 * k;
        EXPECT_EQ(read_sprite_byte(r + object_field::draw_order), k + 1);
        EXPECT_EQ(read_sprite_byte(r + object_field::status), 1);
        EXPECT_EQ(read_sprite_word(r + object_field::x), 100 + k);
        EXPECT_EQ(read_sprite_word(r + object_field::sprite_code), 0x0101);
        EXPECT_EQ(read_sprite_byte(r + object_field::stream_countdown), 7);
        // The address is already past the 4-byte entry just run, ready for when the delay of 7 has
        // passed.
        EXPECT_EQ(read_sprite_long(r + object_field::stream_address), plain + 4);
    }
    EXPECT_EQ(read_sprite_byte(0x180180 + object_field::status), 0);

    start_scene();
    // Starting at 0x181B80 leaves room for two records, at 0x181B80 and 0x181C00. The third entry
    // is not read: the returned list address is past the count word and 2 * 8 bytes.
    scene_layout_end end = lay_out_scene_sprites_at(list, 0x181B80, 1);
    EXPECT_EQ(end.record, 0x181C80u) << "stops below the player blocks";
    EXPECT_EQ(end.list, list + 2 + 16);
    EXPECT_EQ(read_sprite_byte(0x181C00 + object_field::status), 1);
}

TEST_F(scene_sprites_test, script_entries)
{
    start_scene();
    step_scene_sprite_script(0x180000, linked);
    EXPECT_EQ(read_sprite_long(0x180000 + object_field::stream_address), plain + 4) << "a chain of links to its end";
    EXPECT_EQ(read_sprite_byte(0x180000 + object_field::stream_countdown), 7);

    step_scene_sprite_script(0x180000, sound);
    EXPECT_EQ(read_sprite_long(0x180000 + object_field::stream_address), sound + 6);
    EXPECT_EQ(read_sprite_word(0x180000 + object_field::sprite_code), 0x0103) << "frame 3";
    EXPECT_EQ(read_sprite_byte(0x180000 + object_field::stream_flags), 0x20);
    EXPECT_EQ(read_sprite_byte(0x180000), 0x83);
    EXPECT_EQ(int16_t(read_sprite_word(0x180000 + object_field::sprite_offset_x)), -8);

    // A hold stores its delay but leaves the frame and the stored address alone. In a running
    // script that address is the hold entry itself, so it repeats; here it is still the one the
    // sound entry left.
    step_scene_sprite_script(0x180000, hold);
    EXPECT_EQ(read_sprite_long(0x180000 + object_field::stream_address), sound + 6) << "held: read again";
    EXPECT_EQ(read_sprite_word(0x180000 + object_field::sprite_code), 0x0103);
    EXPECT_EQ(read_sprite_byte(0x180000 + object_field::stream_countdown), 9);
}

TEST_F(scene_sprites_test, scale_and_slow_movement)
{
    start_scene();
    uint32_t r = 0x180000;
    write_sprite_byte(r + object_field::zoom_index, 0x10);
    // The offset is scaled by zoom / 32: -8 * 16 / 32 = -4, and a zoom of 0x20 leaves it at full
    // size.
    EXPECT_EQ(scale_scene_offset(-8, r), -4);
    write_sprite_byte(r + object_field::zoom_index, 0x20);
    EXPECT_EQ(scale_scene_offset(-8, r), -8);
    write_sprite_byte(r + object_field::zoom_index, 0x10);
    write_sprite_word(r + object_field::x, 100);
    write_sprite_word(r + object_field::sprite_offset_x, uint16_t(-8));
    apply_scene_sprite_scale(r);
    EXPECT_EQ(read_sprite_word(r + object_field::sprite_x), 96);
    EXPECT_EQ(read_sprite_word(r + object_field::zoom_y), 0x1010);

    write_sprite_byte(r + object_field::mode, 1);
    write_sprite_word(r + object_field::x_speed, 25);
    write_sprite_word(r + object_field::x_accel, 10);
    // The countdown of 3 puts the acceleration on the third call, before that frame's movement: 25
    // + 10 = 35, a tenth of which is 3. The first two frames move by 2, the remainder being
    // dropped, and the countdown restarts at 10.
    write_sprite_byte(r + object_field::countdown_32, 3);
    uint32_t x = read_sprite_long(r + object_field::x);
    move_scene_sprite(r);
    EXPECT_EQ(read_sprite_long(r + object_field::x), x + 2 * 256) << "a tenth of 25";
    move_scene_sprite(r);
    move_scene_sprite(r); // the third frame accelerates
    EXPECT_EQ(read_sprite_word(r + object_field::x_speed), 35);
    EXPECT_EQ(read_sprite_byte(r + object_field::countdown_32), 10);
    EXPECT_EQ(read_sprite_long(r + object_field::x), x + (2 + 2 + 3) * 256);
}

TEST_F(scene_sprites_test, depth_groups_scale_and_slide_by_height)
{
    start_scene();
    write_sprite_byte(0x180000, 1);
    write_sprite_word(0x180000 + object_field::y, 100);
    // The word at + 0x72 is the group's base x in pixels and the word at + 0x70 its slide for each
    // unit of depth, in 1/256 pixel. Depth 40 with -2 moves x by -80/256 of a pixel.
    write_sprite_word(0x180000 + 0x72, 0x50);
    write_sprite_word(0x180000 + 0x70, uint16_t(-2));
    scale_scene_group_by_height(0x180000);
    EXPECT_EQ(read_sprite_byte(0x180100 + object_field::zoom_index), 0x10) << "d = 0 at y 100";
    EXPECT_EQ(read_sprite_long(0x180100 + object_field::x), 0x500000u);
    write_sprite_word(0x180000 + object_field::y, 48); // d = 40
    scale_scene_group_by_height(0x180000);
    EXPECT_EQ(read_sprite_byte(0x180080 + object_field::zoom_index), 0x15);
    EXPECT_EQ(read_sprite_long(0x180080 + object_field::x), 0x500000u - 40 * 2 * 256);
    write_sprite_byte(0x180000, 0);
    write_sprite_word(0x180000 + object_field::y, 100);
    scale_scene_group_by_height(0x180000);
    EXPECT_EQ(read_sprite_byte(0x180080 + object_field::zoom_index), 0x15) << "left alone while the first byte is 0";
}

TEST_F(scene_sprites_test, a_first_sound_word_becomes_the_lists_remaining_count)
{
    // Count 5, but the first sprite's script plays sound 0x0001: one more entry follows.
    put_word(program, 0x0B7900, 5);
    for (uint32_t k = 0; k < 6; ++k) {
        put_word(program, 0x0B7902 + 8 * k, uint16_t(10 * k));
        put_word(program, 0x0B7904 + 8 * k, 0);
        put_long(program, 0x0B7906 + 8 * k, plain);
    }
    put_bytes(program, 0x0B7760, {0x20, 5, 0x00, 0x01, 0x00, 0x03});
    // Replaces the first entry's script after the loop gave it the plain one, so this must come
    // second. The sound word 1 takes the place of the 5 entries still to come, and the layout ends
    // after one more record.
    put_long(program, 0x0B7906, 0x0B7760);
    start_scene();
    scene_layout_end end = lay_out_scene_sprites_at(0x0B7900, 0x180000, 1);
    // The number returned is the one the next record would get, so two records numbered 1 and 2
    // give 3.
    EXPECT_EQ(end.number, 3) << "two records laid out";
    EXPECT_EQ(read_sprite_byte(0x180080 + object_field::status), 1);
    EXPECT_EQ(read_sprite_byte(0x180100 + object_field::status), 0);
}
