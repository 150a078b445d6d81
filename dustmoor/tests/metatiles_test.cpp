// Metatile drawing: the stream forms, the horizontal wrap inside a layer's
// rows, the vertical wrap at the layer end and the terrain area's wrap.
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

// Metatile n of the base at 0x0B8000: cell k (row-major) is (k, n).
constexpr uint32_t base = 0x0B8000;

struct metatiles_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        for (uint32_t n = 0; n < 64; ++n)
            for (uint32_t k = 0; k < 16; ++k)
                put_bytes(program, base + 32 * n + 2 * k, {uint8_t(k), uint8_t(n)});
        // Attribute set s: byte k is 0x10 s + k (sets 0-7).
        for (uint32_t s = 0; s < 8; ++s)
            for (uint32_t k = 0; k < 16; ++k)
                put_bytes(program, 0x05E1DA + 16 * s + k, {uint8_t(0x10 * s + k)});
    }
};

// The metatile whose top-left cell is at `cell`: its number, and cell k's attribute k.
void expect_metatile(uint32_t cell, uint8_t number)
{
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t at = cell + 128 * (k / 4) + 2 * (k % 4);
        EXPECT_EQ(attribute_at(at), k) << std::hex << cell << " cell " << std::dec << k;
        EXPECT_EQ(code_at(at), number) << std::hex << cell << " cell " << std::dec << k;
    }
}

} // namespace

TEST_F(metatiles_test, a_row_that_starts_at_column_60_wraps_to_column_0)
{
    std::vector<uint8_t> stream;
    for (uint8_t n = 1; n <= 16; ++n)
        stream.push_back(n);
    put_bytes(program, 0x0A0000, stream);
    start();
    uint32_t position = 0x0A0000;
    draw_metatiles(0x602000, 16, 1, metatile_bytes, 0x601000 + 128 * 4 + 2 * 60, base, terrain_attributes, &position);
    EXPECT_EQ(position, 0x0A0010u);
    expect_metatile(0x601000 + 128 * 4 + 2 * 60, 1);
    expect_metatile(0x601000 + 128 * 4, 2);
    expect_metatile(0x601000 + 128 * 4 + 2 * 56, 16);
    EXPECT_EQ(code_at(0x601000 + 128 * 8), 0x00) << "the same tile rows";
}

TEST_F(metatiles_test, map_words_give_a_metatile_and_its_attribute_set)
{
    put_word(program, 0x0A0000, 0x0A05); // metatile 5, set 5
    put_word(program, 0x0A0002, 0x0E03); // metatile 3, set 7
    start();
    uint32_t position = 0x0A0000;
    draw_metatiles(0x602000, 2, 1, metatile_map_words, 0x601000, base, terrain_attributes, &position);
    EXPECT_EQ(position, 0x0A0004u);
    expect_metatile(0x601000, 5);
    expect_metatile(0x601008, 3);
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(read_work_byte(terrain_attributes + 64 * (k / 4) + k % 4), 0x50 + k) << k;
        EXPECT_EQ(read_work_byte(terrain_attributes + 4 + 64 * (k / 4) + k % 4), 0x70 + k) << k;
    }
}

TEST_F(metatiles_test, flags_0x81_write_the_attributes_only)
{
    put_word(program, 0x0A0000, 0x0205);
    start();
    fill_cells(0x601000, 4, 0x55, 0x55);
    uint32_t position = 0x0A0000;
    draw_metatiles(0x602000, 1, 1, 0x81, 0x601000, base, terrain_attributes + 8, &position);
    EXPECT_EQ(code_at(0x601000), 0x55);
    EXPECT_EQ(attribute_at(0x601006), 0x55);
    EXPECT_EQ(code_at(0x601080), 0x00);
    EXPECT_EQ(read_work_byte(terrain_attributes + 8), 0x10);
    EXPECT_EQ(read_work_byte(terrain_attributes + 8 + 64 * 3 + 3), 0x1F);
}

TEST_F(metatiles_test, rows_wrap_at_the_layer_end_and_the_terrain_end)
{
    put_word(program, 0x0A0000, 0x0201);
    put_word(program, 0x0A0002, 0x0402);
    put_word(program, 0x0A0004, 0x0603);
    put_word(program, 0x0A0006, 0x0804);
    start();
    uint32_t position = 0x0A0000;
    // Two rows of two from row 28, column 62 of layer A; terrain row 28, column 62.
    uint32_t destination = 0x601000 + 128 * 28 + 2 * 62;
    uint32_t terrain = terrain_attributes + 64 * 28 + 62;
    draw_metatiles(0x602000, 2, 2, metatile_map_words, destination, base, terrain, &position);
    // Metatiles straddle no edge in the program's data; this one does, and
    // only metatile starts wrap: its cells run on past column 63.
    EXPECT_EQ(code_at(destination), 1);
    EXPECT_EQ(code_at(0x601000 + 128 * 28 + 4), 2) << "the second metatile at column 2";
    EXPECT_EQ(code_at(0x601000 + 2 * 62), 3) << "the next row at the layer's top";
    EXPECT_EQ(code_at(0x601000 + 4), 4);
    EXPECT_EQ(code_at(0x601000 + 128 * 32 + 2 * 62), 0x00) << "nothing below the layer";
    EXPECT_EQ(read_work_byte(terrain), 0x10);
    EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 28 + 2), 0x20);
    EXPECT_EQ(read_work_byte(terrain_attributes + 62), 0x30) << "the terrain wraps to 0x106800 and the same column";
    EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 3 + 2 + 3), 0x4F);
}

TEST_F(metatiles_test, blocks_and_pictures_read_their_descriptors)
{
    // A block: destination, layer end, terrain, base, flags 1, 1 x 2, stream.
    put_long(program, 0x0A0000, 0x602000 + 2 * 8);
    put_long(program, 0x0A0004, 0x603000);
    put_long(program, 0x0A0008, terrain_attributes + 64 * 4);
    put_long(program, 0x0A000C, base);
    put_word(program, 0x0A0010, 0x0001);
    put_bytes(program, 0x0A0012, {1, 2});
    put_word(program, 0x0A0014, 0x0209);
    put_word(program, 0x0A0016, 0x040A);
    // A picture: destination, layer end, base, 2 x 1, byte stream.
    put_long(program, 0x0A0100, 0x600400);
    put_long(program, 0x0A0104, 0x601000);
    put_long(program, 0x0A0108, base);
    put_bytes(program, 0x0A010C, {2, 1, 7, 8});
    start();
    draw_metatile_block(0x0A0000);
    expect_metatile(0x602010, 9);
    expect_metatile(0x602010 + 512, 10);
    EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 4), 0x10);
    EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 8), 0x20);
    draw_metatile_picture(0x0A0100);
    expect_metatile(0x600400, 7);
    expect_metatile(0x600408, 8);
}

TEST_F(metatiles_test, layer_a_screens_read_plain_words_with_bit_1_of_the_layer_mode)
{
    std::vector<uint8_t> words;
    for (uint32_t k = 0; k < 128; ++k) {
        words.push_back(0x00);
        words.push_back(uint8_t(k % 40));
    }
    put_bytes(program, 0x0A0000, words);
    start();
    write_work_long(metatile_base_a, base);
    write_work_byte(layer_mode_106008, 0x02);
    draw_metatiles_601000(0x0A0000);
    expect_metatile(0x601000, 0);
    expect_metatile(0x601008, 1);
    expect_metatile(0x601000 + 512 * 7 + 8 * 15, uint8_t(127 % 40));
    write_work_byte(layer_mode_106008, 0x00);
    draw_metatile_window_601118(0x0A0000);
    expect_metatile(0x601118, 0); // bytes: the first byte of the first word
    expect_metatile(0x601120, 0);
    expect_metatile(0x601128, 0);
    expect_metatile(0x601130, 1);
}
