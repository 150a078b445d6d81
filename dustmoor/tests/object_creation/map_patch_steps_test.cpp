// Map-patch steps under an object, through the object program's two map-patch
// commands and on their own, and the speed pick and type-state wait commands.
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/map_patch_steps.h"
#include "dustmoor/objects/object_program.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/tests/object_creation/creation_stand_ins.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

// A record with a chain of one; its x is 40 and its y word 0x0130, of which only the low byte 0x30
// counts when a patch is placed.
constexpr uint32_t object = general_record(3);
constexpr uint32_t patch_script = 0x0A5000;
constexpr uint32_t metatile_set = 0x0A6000;
// Layer B's tiles begin where layer A's end, so the same address serves as A's end and B's base in
// the layer records.
constexpr uint32_t layer_a_tiles = 0x601000, layer_b_tiles = 0x602000;

struct map_patch_test : creation_test {
    void SetUp() override
    {
        // The patch layer records: the layers' position words (zero here),
        // tile RAM bases and ends, and their metatile-base longs.
        const uint32_t layers[2][5] = {{layer_a_x, layer_a_x, layer_a_tiles, layer_b_tiles, metatile_base_a},
                                       {layer_b_x, layer_b_x, layer_b_tiles, 0x603000, metatile_base_b}};
        // Each layer record is five longs, 20 bytes, which puts layer B's at 0x00C3BE. They go
        // into the program data here, before start() loads it.
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t f = 0; f < 5; ++f)
                put_long(program, 0x00C3AA + 20 * r + 4 * f, layers[r][f]);
        // Metatiles 3 and 4: their first tile's code is 0x30 + the number.
        for (uint32_t m = 3; m <= 4; ++m)
            for (uint32_t k = 0; k < 32; ++k)
                put_bytes(program, metatile_set + 32 * m + k, {uint8_t(k == 1 ? 0x30 + m : 0x01)});
    }
    void start_object()
    {
        // The program must be loaded and the board started before work RAM and the object's record
        // are written.
        start();
        write_work_long(metatile_base_a, metatile_set);
        write_work_long(metatile_base_b, metatile_set);
        put_head(object, 0x81, 1, 0x10);
        put_record_word(object, 0x50, 40);
        put_record_word(object, 0x54, 0x0130);
    }
};

uint8_t code_under(uint32_t tiles, uint32_t layer, uint16_t x, uint8_t y)
{
    // A cell is a two-byte word and the code is read from its low byte, hence the + 1. Metatile 3
    // shows as 0x33 and metatile 4 as 0x34 at their first tile.
    return bus_read_byte(tiles + 2 * patch_cell_index(layer, x, y) + 1);
}

TEST_F(map_patch_test, a_patch_step_draws_at_the_signed_x_offset_and_the_wrapped_y_and_points_past_its_data)
{
    // dx -8, dy 0xE0 on layer B (bit 0 of the word), a patch of 2 x 1
    // metatiles (3 and 4) after it; then the end.
    uint32_t after_first = put_map_patch_script(
        program, patch_script, {{6, 1, -8, 0xE0, 0x0001, {2, 1, 0x00, 0x03, 0x00, 0x04}}, {9, 255, 0, 0, 0, {}}});
    // A step takes 6 bytes: delay, second byte, dx, dy and the layer word. The patch adds its two
    // sizes and two bytes for each metatile, 6 for a 2 x 1 patch. The end is only a delay and 255,
    // so 2 bytes.
    ASSERT_EQ(after_first, patch_script + 6 + 6 + 2);
    start_object();
    // The step gets its script address as an argument. This odd value shows that +0x40 is only
    // written, with the address of the next step.
    put_record_long(object, 0x40, 0x12345678);
    put_record_byte(object, 0x71, 4);
    step_map_patch_script(object, patch_script);
    EXPECT_EQ(record_word(object, 0x32), 0x0601) << "the delay in +0x32, the second byte in +0x33";
    EXPECT_EQ(record_long(object, 0x40), patch_script + 12) << "just past the patch's data";
    // The program step byte stays put while the script still has steps; only the end advances it.
    EXPECT_EQ(record_byte(object, 0x71), 4);
    // x = 40 - 8, y = (0x30 + 0xE0) & 0xFF.
    EXPECT_EQ(code_under(layer_b_tiles, 1, 32, 0x10), 0x33);
    EXPECT_EQ(code_under(layer_b_tiles, 1, 64, 0x10), 0x34) << "the second metatile, 32 pixels right";
    EXPECT_EQ(code_under(layer_a_tiles, 0, 32, 0x10), 0x00) << "layer B only";

    // Passing +0x40 back in is how the script is continued, and here it points at the end record.
    step_map_patch_script(object, record_long(object, 0x40));
    EXPECT_EQ(record_word(object, 0x32), 0x09FF) << "the end leaves its delay";
    EXPECT_EQ(record_long(object, 0x40), patch_script + 12) << "and +0x40";
    EXPECT_EQ(record_byte(object, 0x71), 5) << "the program goes on";
}

TEST_F(map_patch_test, the_object_program_starts_a_script_and_steps_it_after_each_delay)
{
    constexpr uint32_t header = 0x0A7000, base = 0x0A7100, scripts_table = 0x0A7200;
    put_object_program(program, 9, header, base, {0x0000, 0x0010, 0x8000});
    // The four operand bytes spell the address 0x0A7200, the table of scripts. The second entry,
    // 0x10 further on, is the command that keeps stepping the script.
    put_step_entry(program, base, 0x0242B4, {0x00, 0x0A, 0x72, 0x00});
    put_step_entry(program, base + 0x10, 0x0242CA);
    // Entry 0 is null and entry 1 is the script, so the 1 put in the object's +0x35 below has to
    // be used as the index.
    put_long(program, scripts_table, 0);
    put_long(program, scripts_table + 4, patch_script);
    put_map_patch_script(program, patch_script,
                         {{2, 0, 4, 0, 0x0000, {1, 1, 0x00, 0x03}}, {1, 0, 36, 0, 0x0000, {1, 1, 0x00, 0x04}},
                          {1, 255, 0, 0, 0, {}}});
    start_object();
    put_record_word(object, 0x22, 9);
    put_record_byte(object, 0x35, 1);
    std::vector<uint8_t> steps;
    // Frame 1 starts the script, draws the first patch and loads delay 2. Frame 2 counts to 1,
    // frame 3 reaches 0 and draws the second patch with delay 1. Frame 4 meets the end and moves
    // the program to step 2, where frame 5 leaves it.
    for (int frame = 0; frame < 5; ++frame) {
        run_object_program(object);
        steps.push_back(record_byte(object, 0x71));
    }
    EXPECT_EQ(steps, (std::vector<uint8_t>{1, 1, 1, 2, 2}));
    // The patches land at x 40 + 4 = 44 and 40 + 36 = 76, both at y 0x30.
    EXPECT_EQ(code_under(layer_a_tiles, 0, 44, 0x30), 0x33) << "the first patch at once";
    EXPECT_EQ(code_under(layer_a_tiles, 0, 76, 0x30), 0x34) << "the second after its delay of 2";
}

TEST_F(map_patch_test, pick_speed_gives_3_5_pixels_below_1024_and_4_5_from_there_and_for_negative_speeds)
{
    struct speed_case {
        uint16_t before, after;
    };
    // Speeds are in 256ths of a pixel, so 896 is 3.5 and 1152 is 4.5. The comparison is unsigned:
    // 0x8000 and 0xFFFF count as large and take the faster speed.
    const speed_case cases[] = {{0, 896}, {1023, 896}, {1024, 1152}, {0x8000, 1152}, {0xFFFF, 1152}};
    for (const speed_case& c : cases) {
        SCOPED_TRACE(c.before);
        start_object();
        put_record_word(object, 0x78, c.before);
        pick_speed_023dc0(object, 0);
        EXPECT_EQ(record_word(object, 0x78), c.after);
        EXPECT_EQ(record_byte(object, 0x71), 1);
    }
}

TEST_F(map_patch_test, the_type_state_wait_goes_on_once_bit_7_is_set_and_clears_the_contact_byte)
{
    struct wait_case {
        uint8_t type_state;
        bool goes_on;
    };
    // Bit 7 alone decides: 0x7F waits although all its lower bits are set. On going on, the whole
    // byte is replaced by 1, whatever its lower bits were.
    const wait_case cases[] = {{0x00, false}, {0x7F, false}, {0x80, true}, {0xFF, true}};
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.type_state);
        start_object();
        put_record_byte(object, 0x31, c.type_state);
        // Both bytes of the word are filled so that clearing +0x60 can be told from clearing the
        // word; +0x61 must keep its 0xC5.
        put_record_word(object, 0x60, 0xC5C5);
        wait_for_type_state_0249c2(object, 0);
        EXPECT_EQ(record_byte(object, 0x31), c.goes_on ? 1 : c.type_state);
        EXPECT_EQ(record_byte(object, 0x71), c.goes_on ? 1 : 0);
        EXPECT_EQ(record_word(object, 0x60), c.goes_on ? 0x00C5 : 0xC5C5) << "the byte +0x60 only";
    }
}

} // namespace
