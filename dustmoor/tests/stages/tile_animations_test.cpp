// Tile animations: where the frames after the first draw, direction turns,
// and the slot limit.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/tile_animations.h"
#include "dustmoor/tests/stages/stage_test_support.h"

namespace {

constexpr uint32_t table = 0x0B5000;
constexpr uint32_t record = 0x0B5104;
constexpr uint32_t definitions = 0x0B5200;

// SetUp writes the program data before the code under test runs: eight row addresses 128 bytes
// apart, a table with one entry that leads to the record, and the address of the definitions in
// the long just below that record.
struct tile_animations_test : stage_test {
    void SetUp() override
    {
        stage_test::SetUp();
        for (uint32_t r = 0; r < 8; ++r)
            put_long(program, 0x00C6C4 + 4 * r, 0x601000 + 128 * r);
        put_long(program, table, record);
        put_long(program, record - 4, definitions);
        put_long(program, record, test_base_a);
        put_word(program, record + 4, 3);
        put_word(program, record + 6, 0);
        put_word(program, record + 8, 0x20);
        put_word(program, record + 10, 0x40);
        // Row 5, metatile column 1, metatile row 2: metatile 7 for 2 frames,
        // then 8 for 4 frames turning back, then 7 again.
        put_bytes(program, definitions, {5, 0x21, 0x00, 2, 0x00, 7, 0x10, 4, 0x00, 8});
        // These two draw in row 0, at metatile columns 0 and 4, and hold metatiles 10 and 11 for 9
        // frames. Their part in the slot test is to be left over.
        put_bytes(program, definitions + 0x20, {0, 0x00, 0x00, 9, 0x00, 10, 0x80, 0, 0, 0});
        put_bytes(program, definitions + 0x40, {0, 0x04, 0x00, 9, 0x00, 11, 0x80, 0, 0, 0});
    }
};

// Row 5 adds 128 * 5. The position byte 0x21 adds column 1, four cells of 2 bytes (8), and
// metatile row 2, twice four lines of 128 bytes (1024).
constexpr uint32_t destination = 0x601000 + 128 * 5 + 8 + 1024;

} // namespace

TEST_F(tile_animations_test, every_frame_draws_where_the_first_did)
{
    start();
    write_work_byte(stage_part, 0);
    start_tile_animations(table);
    EXPECT_EQ(code_at(destination), 7);
    // 128 * 3 + 6 is the fourth cell of the fourth line, so the two checks together cover opposite
    // corners of the metatile.
    EXPECT_EQ(code_at(destination + 128 * 3 + 6), 7);
    EXPECT_EQ(read_work_long(tile_animation_slots + slot_destination), destination);
    EXPECT_EQ(read_work_long(tile_animation_slots + slot_base), test_base_a);
    step_tile_animations();
    EXPECT_EQ(code_at(destination), 7);
    step_tile_animations(); // frame 2: the next entry, at the same place
    EXPECT_EQ(code_at(destination), 8);
    EXPECT_EQ(attribute_at(destination + 128 * 3 + 6), 15);
    EXPECT_EQ(read_work_byte(tile_animation_slots + slot_flags), 0x10) << "turned back";
    for (int frame = 0; frame < 3; ++frame)
        step_tile_animations();
    EXPECT_EQ(code_at(destination), 8);
    step_tile_animations(); // 4 frames later, the entry before
    EXPECT_EQ(code_at(destination), 7);
}

TEST_F(tile_animations_test, only_free_slots_are_taken)
{
    start();
    write_work_byte(stage_part, 0);
    // A slot with a delay other than 0 counts as taken, so filling slots 0 to 78 leaves just slot
    // 79.
    for (uint32_t slot = 0; slot < 79; ++slot)
        write_work_byte(tile_animation_slots + 16 * slot + slot_delay, 9);
    start_tile_animations(table);
    EXPECT_EQ(code_at(destination), 7) << "the first definition takes the last slot";
    EXPECT_EQ(code_at(0x601000), 0) << "the other two find no slot";
    EXPECT_EQ(read_work_long(tile_animation_slots + 16 * 79 + slot_destination), destination);
}

TEST_F(tile_animations_test, a_picture_script_starts_with_its_first_picture)
{
    // Base 0x0B5400; the script at base + 0x10 links to base + 0x20: delay 6,
    // sound 0x33, the metatile picture at base + 0x40 (metatile 9 at 0x601000).
    constexpr uint32_t base = 0x0B5400;
    // The player takes the base from the long 4 bytes below the script, and every offset in this
    // script counts from it.
    put_long(program, base + 0x0C, base);
    put_bytes(program, base + 0x10, {0x80, 0x00, 0x00, 0x20});
    put_bytes(program, base + 0x20, {0x20, 0x06, 0x00, 0x33, 0x00, 0x40});
    put_long(program, base + 0x40, 0x601000);
    put_long(program, base + 0x44, 0x602000);
    put_long(program, base + 0x48, test_base_a);
    put_bytes(program, base + 0x4C, {1, 1, 9});
    start();
    // Preset to a recognisable value, so that a write to this byte would show below.
    write_work_byte(picture_script_record, 0x5A);
    step_picture_script(base + 0x10);
    EXPECT_EQ(code_at(0x601000), 9);
    EXPECT_EQ(read_work_byte(picture_script_record + 1), 6);
    EXPECT_EQ(read_work_long(picture_script_record + 2), base);
    // The linked entry has three words (flags with delay, sound, picture offset), so the next one
    // is at base + 0x20 + 6.
    EXPECT_EQ(read_work_long(picture_script_record + 6), base + 0x26);
    EXPECT_EQ(read_work_byte(picture_script_record), 0x5A) << "the flags byte stays";
}
