// The terrain probe: the window path through terrain_attributes, the map
// path, the 224 boundary, slopes, the refinement from the cell above and the
// stage limits.
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/terrain_probe.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/src/calculation_device.h"

namespace {

constexpr uint32_t object = 0x180000;

// Each test may still change `program` after SetUp, but only until start_stage, which loads it.
// Calling start_stage again in the same test loads the image once more and puts the window back in
// place.
struct terrain_probe_test : stage_test {
    void start_stage(uint8_t stage = 0)
    {
        start();
        place_test_window(stage);
    }
    // A whole row is filled so that the result depends on the point's y and, for slopes, on its
    // pixel column, not on which cell it hits.
    void fill_terrain_row(uint32_t row, uint8_t value)
    {
        for (uint32_t c = 0; c < 64; ++c)
            write_work_byte(terrain_attributes + 64 * row + c, value);
    }
    // The object's x is stored 96 higher than the probe's x, and the tests expect point_x to come
    // back as the x given here. Negative points wrap to 16 bits: -300 is stored as 0xFF34. The y
    // goes in unchanged, and both probe offsets are 0.
    terrain_probe_result probe(int x, int y, uint8_t flags, bool flagged)
    {
        write_sprite_word(object + object_field::x, uint16_t(x + 96));
        write_sprite_word(object + object_field::y, uint16_t(y));
        return flagged ? probe_terrain_8(object, 0, 0, flags) : probe_terrain_8_plain(object, 0, 0, flags);
    }
};

// negative and zero are expected values of their own because they do not simply follow the height:
// with a flat solid cell above, the height is 3 and yet negative is set.
struct probe_case {
    const char* name;
    int x, y;
    uint8_t flags;
    bool flagged;
    uint8_t cell_above; // terrain row 20
    bool contact;
    int height;
    bool negative, zero;
};

} // namespace

TEST_F(terrain_probe_test, window_and_map_cases)
{
    // With p the pixel row in the cell, a flat solid cell gives height 7 - p and a free one -p: y
    // 96 gives 7, y 103 gives 0, y 105 gives -1. The flagged slope case reads the cell above: 6
    // for the slope at pixel column 7, plus 8 for the cell, minus p = 4, makes 10.
    const probe_case cases[] = {
        {"bottom pixel row of a solid cell", 40, 96, 0, false, 0, true, 7, false, true},
        {"top pixel row of a solid cell", 40, 103, 0, false, 0, true, 0, false, true},
        {"the free cell above, bottom row", 40, 104, 0, false, 0, false, 0, false, true},
        {"the free cell above, one pixel up", 40, 105, 0, false, 0, false, -1, true, false},
        {"flagged, free cell above", 40, 100, 0, true, 0, true, 3, false, true},
        {"flagged, flat solid cell above", 40, 100, 0, true, solid, true, 3, true, false},
        {"flagged, class-3 cell above", 40, 100, 0, true, 0x3B, true, 3, false, true},
        {"flagged, slope above at q 7", 47, 100, 0, true, slope_right, true, 10, false, false},
        {"layer B in the map's solid rows", 100, 40, probe_layer_b, false, 0, true, 7, false, true},
        {"layer B flagged on the map path", 100, 40, probe_layer_b, true, 0, true, 7, false, false},
        {"layer B in the map's free rows", 100, 100, probe_layer_b, false, 0, false, -4, true, false},
        {"layer B before the near end", 100, 31, probe_layer_b, false, 0, true, 0, false, true},
        {"layer B past the right edge (clamped)", 600, 40, probe_layer_b, false, 0, true, 7, false, true},
        {"layer B left of the map", -300, 40, probe_layer_b, false, 0, false, 0, false, true},
    };
    for (const probe_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_stage();
        // Row 21 holds y 96 to 103 and row 20 holds y 104 to 111, the next cell up on the screen.
        fill_terrain_row(21, solid);
        fill_terrain_row(20, c.cell_above);
        terrain_probe_result r = probe(c.x, c.y, c.flags, c.flagged);
        EXPECT_EQ(r.contact, c.contact);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.negative, c.negative);
        EXPECT_EQ(r.zero, c.zero);
        EXPECT_EQ(r.point_x, c.x);
        // These two words are expected after every case, whether the probe took the window path or
        // the map path. The y is read back as signed.
        EXPECT_EQ(read_work_word(calc_device_command), 0x8ABC);
        EXPECT_EQ(int16_t(read_work_word(probe_point_y_106108)), c.y);
    }
}

TEST_F(terrain_probe_test, the_window_path_reads_the_cell_under_the_point)
{
    start_stage();
    // Only one cell is solid here, so a probe that was off by a cell in either direction would
    // miss it. x 40 to 47 share column 17; x 48 is already column 18.
    write_work_byte(window_cell(40, 100), solid);
    terrain_probe_result r = probe(40, 100, 0, false);
    EXPECT_TRUE(r.contact);
    EXPECT_EQ(r.cell, window_cell(40, 100));
    EXPECT_EQ(r.flags & 0x60, 0) << "no map read, not beyond the edge";
    EXPECT_FALSE(probe(48, 100, 0, false).contact) << "the next cell to the right is free";
}

TEST_F(terrain_probe_test, a_point_at_224_above_the_window_top_reads_the_map)
{
    start_stage();
    // With every window cell solid, a probe that finds no contact cannot have taken its answer
    // from the window.
    for (uint32_t row = 0; row < 32; ++row)
        fill_terrain_row(row, solid);
    // y - 16 = 223 is inside the window (all solid); 224 is the map's free top rows.
    EXPECT_TRUE(probe(40, 239, 0, false).contact);
    terrain_probe_result r = probe(40, 240, 0, false);
    EXPECT_FALSE(r.contact);
    // A cell address of 0 goes with the map path, where no terrain cell was used.
    EXPECT_EQ(r.cell, 0u);
    EXPECT_EQ(r.flags & 0x40, 0x40) << "the map data were read";
    // x 352 is outside the window too.
    EXPECT_TRUE(probe(351, 100, 0, false).contact);
    EXPECT_FALSE(probe(352, 100, 0, false).contact);
}

TEST_F(terrain_probe_test, slopes_refine_the_height_by_the_column)
{
    start_stage();
    fill_terrain_row(21, slope_right);
    // At p = 0 a flat cell would give 7. The rising slope gives 6 at its right end (q 7) and -1 at
    // its left end (q 0), so the height there is q - 1.
    terrain_probe_result r = probe(7, 96, 0, true); // q 7, p 0
    EXPECT_TRUE(r.contact);
    EXPECT_EQ(r.height, 6);
    EXPECT_FALSE(r.negative);
    EXPECT_EQ(r.slope_class, 1);
    EXPECT_EQ(r.attribute, 0) << "slope class - 1";
    r = probe(0, 96, 0, true); // q 0
    EXPECT_EQ(r.height, -1);
    EXPECT_TRUE(r.negative);
    // slope_left swaps the ends: q 0 now gives the 6 that q 7 gave before.
    fill_terrain_row(21, slope_left);
    EXPECT_EQ(probe(0, 96, 0, true).height, 6) << "mirrored";
    EXPECT_EQ(probe(7, 96, 0, false).height, 7) << "a plain probe is not refined";
}

TEST_F(terrain_probe_test, stage_limits)
{
    start_stage(1);
    // The point lies far off the map, so the contact can come only from the stage number.
    terrain_probe_result r = probe(-300, 5000, probe_layer_b, true);
    EXPECT_TRUE(r.contact) << "layer B of stage 1 is solid everywhere";
    EXPECT_TRUE(r.zero);
    EXPECT_EQ(r.surface, 0);

    // Back to stage 0, because on stage 1 layer B would report contact whatever the chunks hold.
    // The OR keeps the layer mode bits already set.
    start_stage();
    write_work_byte(layer_mode_106008, 0x40 | read_work_byte(layer_mode_106008)); // layer B chunked
    write_work_long(chunk_table_b, test_chunk_table);
    write_work_long(map_data_b, test_chunk_data);
    // The same point is free in the ordinary map, as window_and_map_cases expects, so contact here
    // shows that the chunk was read.
    EXPECT_TRUE(probe(100, 100, probe_layer_b, false).contact) << "chunk byte 1 selects chunk 0 (solid)";
    EXPECT_EQ(probe(100, 100, probe_layer_b, false).flags & 0x84, 0x84);
}

// The surface result carries bits 6-9 of the word in its high byte and the slope class in its low
// bits. For 0x03C9 that is 15 and 1, so 0x0F01; the attribute is 0x0300 with bit 3 kept, 0x0308.
TEST_F(terrain_probe_test, the_surface_kind_comes_from_bits_6_to_9_of_the_attribute_word)
{
    // Attribute bytes 0x40-0x43 get words of their own; byte 0x38 (the
    // map's solid rows) one with a surface kind, for layer B off stage 1.
    struct surface_case {
        uint8_t byte;
        uint16_t word;
        uint16_t surface;
        uint16_t attribute; // high byte of the word, low byte masked by 8
    };
    const surface_case cases[] = {
        {0x40, 0x0048, 0x0100, 0x0008},
        {0x41, 0x0288, 0x0A00, 0x0208},
        {0x42, 0x03C9, 0x0F01, 0x0308},
        {0x43, 0x0C0A, 0x0002, 0x0C08}, // bits 10-11 are no surface kind
    };
    // These replace words that SetUp wrote, and must be in the program before start_stage loads
    // it.
    for (const surface_case& c : cases)
        put_word(program, 0x05E9DA + 2 * c.byte, c.word);
    // 0x02F8 keeps the solidity bits of 0x38, so the map rows stay solid, and adds surface kind
    // 11, expected as 0x0B00.
    put_word(program, 0x05E9DA + 2 * solid, 0x02F8);
    for (const surface_case& c : cases) {
        SCOPED_TRACE(c.byte);
        start_stage(3);
        write_work_byte(window_cell(40, 100), c.byte);
        terrain_probe_result r = probe(40, 100, 0, false);
        EXPECT_TRUE(r.contact);
        EXPECT_EQ(r.surface, c.surface);
        EXPECT_EQ(r.attribute, c.attribute);
        EXPECT_EQ(r.slope_class, c.word & 7);
    }
    // The same map point is probed on both stages; only stage 1 drops the surface kind for layer
    // B.
    for (uint8_t stage : {uint8_t(2), uint8_t(1)}) {
        SCOPED_TRACE(int(stage));
        start_stage(stage);
        terrain_probe_result r = probe(100, 40, probe_layer_b, false); // the map's solid rows
        EXPECT_TRUE(r.contact);
        EXPECT_EQ(r.surface, stage == 1 ? 0 : 0x0B00);
    }
}

TEST_F(terrain_probe_test, stage6_area)
{
    start_stage(6);
    write_sprite_word(object + object_field::x, uint16_t(9000 + 96));
    write_sprite_word(object + object_field::y, 50);
    stage6_area_result r = test_stage6_area(object, 0, 0);
    EXPECT_TRUE(r.inside);
    EXPECT_EQ(r.limit, 9264);
    EXPECT_EQ(r.result, 4);
    write_sprite_word(object + object_field::y, 100);
    EXPECT_FALSE(test_stage6_area(object, 0, 0).inside);
    write_work_byte(stage_number, 5);
    EXPECT_FALSE(test_stage6_area(object, 0, 0).inside);

    struct area_case {
        int c, d;
        uint16_t result;
        bool inside;
        uint16_t limit;
    };
    // The cases sit on the edges. Bit 0x100 is set at 8191 and gone at 8192. Bit 4 goes with
    // inside, which needs d below 88 and c below the limit. That limit falls as d rises: 9296 at
    // 47, 9264 at 50, 9248 at 64. It is reported even when c is past it, as at 9407, but is 0 from
    // 9408.
    const area_case cases[] = {
        {8000, 50, 0x104, true, 9264}, {8191, 100, 0x100, false, 0}, {8192, 100, 0, false, 0},
        {9247, 87, 4, true, 9248},     {9248, 64, 0, false, 9248},  {9295, 47, 4, true, 9296},
        {9000, 88, 0, false, 0},       {9407, 50, 0, false, 9264},  {9408, 10, 0, false, 0},
    };
    for (const area_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << ", " << c.d);
        start_stage(6);
        write_sprite_word(object + object_field::x, uint16_t(c.c + 96));
        write_sprite_word(object + object_field::y, uint16_t(c.d));
        r = test_stage6_area(object, 0, 0);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.inside, c.inside);
        EXPECT_EQ(r.limit, c.limit);
    }
    write_sprite_word(object + object_field::x, 8000 + 96);
    write_sprite_word(object + object_field::y, 100);
    // 8000 + 0xF0 = 8240 is past 8192, so bit 0x100 goes as well. Taken as signed, the offset
    // would be -16 and give 7984.
    r = test_stage6_area(object, 0xF0, 0);
    EXPECT_EQ(r.c, 8240) << "the x offset is an unsigned byte";
    EXPECT_EQ(r.result, 0);
}

TEST_F(terrain_probe_test, patches_land_on_the_metatile_under_the_point)
{
    // A patch of one metatile (map word: metatile 5, set 1) and a plain-word one.
    put_bytes(program, 0x0B4000, {1, 1, 0x02, 0x05});
    // Both patches must be in the program before start_stage. The first one's word 0x0205 is set 1
    // in the bits from 9 up and metatile 5 below them.
    put_bytes(program, 0x0B4010, {1, 1, 0x00, 0x07});
    start_stage();
    // A metatile is 32 pixels or four cells wide, so the index moves by 4 at x 32 and then holds
    // up to x 63.
    EXPECT_EQ(patch_cell_index(0, 0, 0) + 4, patch_cell_index(0, 32, 0));
    EXPECT_EQ(patch_cell_index(0, 32, 0), patch_cell_index(0, 63, 0));
    uint16_t c = patch_cell_index(0, 32, 0);

    // 0x55 marks untouched cells: metatile 5 would leave code 5 there.
    fill_layer(0x601000, 0x55, 0x55);
    patch_terrain_at_point(32, 0, 0x0B4000);
    EXPECT_EQ(code_at(0x601000 + 2 * c), 0x55) << "terrain only";
    EXPECT_EQ(read_work_byte(terrain_attributes + c), solid);
    // The last of the 4 by 4 cells, three rows of 64 and three columns on. Terrain takes one byte
    // a cell, so the index is used as it is; in a layer it is doubled.
    EXPECT_EQ(read_work_byte(terrain_attributes + c + 64 * 3 + 3), solid);

    patch_map_at_point(32, 0, 0x0B4000);
    EXPECT_EQ(code_at(0x601000 + 2 * c), 5);
    // Cell 15 of metatile 5 has attribute 15, so the whole block was copied in order.
    EXPECT_EQ(attribute_at(0x601000 + 2 * c + 128 * 3 + 6), 15);

    fill_layer(0x602000, 0x55, 0x55);
    patch_map_tiles_at_point(1, 32, 0, 0x0B4010);
    uint16_t b = patch_cell_index(1, 32, 0);
    EXPECT_EQ(code_at(0x602000 + 2 * b), 7) << "record 1: layer B with its own base";
    // 0x20 is the attribute of cell 0 in layer B's base; layer A's base would give 0.
    EXPECT_EQ(attribute_at(0x602000 + 2 * b), 0x20);
}
