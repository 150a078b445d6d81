// Map streaming on the synthetic stage: a layer at 1 pixel a frame, a jump of
// 32 pixels, a map lower than the window, the row streamer and chunk preload.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/map_streaming.h"
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/src/board.h"

namespace {

struct map_streaming_test : stage_test {
    void start_stage()
    {
        start();
        write_work_byte(stage_number, 0);
        init_stage_scroll();
        fill_layer(0x601000, 0x55, 0x55);
        fill_layer(0x602000, 0x55, 0x55);
        for (uint32_t k = 0; k < 0x800; ++k)
            write_work_byte(terrain_attributes + k, 0x77);
        // The row streamers run while these longs are not 0.
        write_work_long(row_stream_enable_a, 1);
        write_work_long(row_stream_enable_b, 1);
        // No row waits to be drawn.
        write_work_byte(row_phase_a, 2);
        write_work_byte(row_phase_b, 2);
    }
    // Layer A at x 352 moves up from y 232 to 231: the row streamer's set-up
    // runs; its next steps draw tile row 3's tiles, then its attributes.
    uint8_t set_up_row_at_231()
    {
        write_work_word(layer_a_x, 352);
        write_work_word(previous_a_x, 352);
        write_work_word(previous_a_y, 232);
        write_work_word(layer_a_y, 231);
        uint8_t flags = streamer_flags_a();
        stream_rows(row_streamer_a, flags);
        write_work_word(previous_a_y, 231);
        return flags;
    }
    // Moves both layers to x (integer) with the previous x given, then streams them.
    void move_to(uint16_t previous, uint16_t x)
    {
        write_work_word(previous_a_x, previous);
        write_work_word(previous_b_x, previous);
        write_work_word(layer_a_x, x);
        write_work_word(layer_b_x, x);
        write_work_word(previous_a_y, read_work_word(layer_a_y));
        write_work_word(previous_b_y, read_work_word(layer_b_y));
        stream_layer_a();
        stream_layer_b();
    }
};

// The column that x 385-415 brings in: tile column 60 from tile row 2; map column 12.
constexpr uint32_t column_a = 0x601000 + 128 * 2 + 2 * 60;
constexpr uint32_t column_b = 0x602000 + 128 * 2 + 2 * 60;
constexpr uint32_t column_terrain = terrain_attributes + 64 * 2 + 60;

} // namespace

TEST_F(map_streaming_test, one_pixel_a_frame_draws_each_column_once_in_its_steps)
{
    start_stage();
    move_to(382, 383);
    move_to(383, 384); // a new 32-pixel block: the set-up only
    EXPECT_EQ(code_at(column_a), 0x55);
    move_to(384, 385); // step 0: layer A's tiles
    EXPECT_EQ(code_at(column_a), 8 * 12 + 1);
    EXPECT_EQ(attribute_at(column_a + 128 * 3 + 6), 15);
    EXPECT_EQ(code_at(column_a + 128 * 4), 8 * 12 + 2);
    EXPECT_EQ(code_at(column_a + 128 * 26), 8 * 12 + 7) << "27 tile rows: the seventh metatile's first three";
    EXPECT_EQ(code_at(column_a + 128 * 27), 0x55);
    EXPECT_EQ(code_at(column_b), 0x55) << "layer B waits for step 1";
    EXPECT_EQ(read_work_byte(column_terrain), 0x77) << "attributes wait for step 2";

    fill_layer(0x601000, 0x55, 0x55);
    for (uint16_t x = 386; x < 392; ++x)
        move_to(uint16_t(x - 1), x);
    EXPECT_EQ(code_at(column_a), 0x55) << "drawn once";
    move_to(391, 392); // step 1: layer B's tiles
    EXPECT_EQ(code_at(column_b), test_map_b_byte(12));
    EXPECT_EQ(attribute_at(column_b + 2), 0x21);
    EXPECT_EQ(read_work_byte(column_terrain), 0x77);
    for (uint16_t x = 393; x <= 400; ++x)
        move_to(uint16_t(x - 1), x); // step 2 at 400: layer A's attributes
    EXPECT_EQ(read_work_byte(column_terrain), 0);
    EXPECT_EQ(read_work_byte(column_terrain + 64 * 23 + 3), 0) << "metatile row 5 is free";
    EXPECT_EQ(read_work_byte(column_terrain + 64 * 24), solid) << "metatile row 6 is solid";
    EXPECT_EQ(read_work_byte(column_terrain + 64 * 27), 0x77);
    EXPECT_EQ(code_at(column_a), 0x55);
}

TEST_F(map_streaming_test, a_jump_of_32_pixels_restarts_the_column_without_drawing)
{
    start_stage();
    move_to(383, 384);
    move_to(384, 385);
    EXPECT_EQ(code_at(column_a), 8 * 12 + 1);
    fill_layer(0x601000, 0x55, 0x55);
    move_to(385, 417);
    EXPECT_EQ(read_work_byte(column_phase_a), 0) << "phase 0 again";
    EXPECT_EQ(code_at(0x601000 + 128 * 2), 0x55) << "nothing drawn in the jump's frame";
    move_to(417, 417);
    EXPECT_EQ(code_at(0x601000 + 128 * 2), 8 * 13 + 1) << "the next frame draws the new column (column 0)";
}

TEST_F(map_streaming_test, a_map_lower_than_the_window_leaves_blank_rows_above)
{
    start_stage();
    write_work_word(layer_a_y, 250); // the window's top at map y 267, the map's at 256
    move_to(383, 384);
    move_to(384, 385);
    uint32_t top = 0x601000 + 2 * 60; // tile row 31 - ((250 >> 3) & 31) = 0
    EXPECT_EQ(attribute_at(top), 0);
    EXPECT_EQ(code_at(top), 0x10);
    EXPECT_EQ(code_at(top + 128), 0x10);
    EXPECT_EQ(code_at(top + 128 * 2), 8 * 12 + 1) << "the map's top row starts after two blank rows";
    EXPECT_EQ(code_at(top + 128 * 30), 8 * 12 + 8);
}

TEST_F(map_streaming_test, the_row_streamer_draws_tiles_then_attributes)
{
    start_stage();
    uint8_t flags = set_up_row_at_231();
    uint32_t row = 0x601000 + 128 * 3;
    EXPECT_EQ(code_at(row + 2 * 12), 0x55);
    stream_rows(row_streamer_a, flags); // tiles: tile row 1 of map row 0, from column 12
    for (uint32_t n = 0; n < 16; ++n) {
        uint32_t cell = row + 2 * ((12 + 4 * n) & 63);
        EXPECT_EQ(code_at(cell), 8 * n + 1) << n;
        EXPECT_EQ(attribute_at(cell), 4) << n;
    }
    EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 3 + 12), 0x77);
    stream_rows(row_streamer_a, flags); // attributes of map row 0 (free)
    EXPECT_EQ(read_work_byte(terrain_attributes + 64 * 3 + 12), 0);
    EXPECT_EQ(read_work_byte(row_phase_a), 2);
}

TEST_F(map_streaming_test, stage_5_blanks_layer_b_rows_with_its_own_cell)
{
    start_stage();
    write_work_byte(stage_number, 5);
    write_work_word(layer_b_x, 352);
    write_work_word(previous_b_y, 240);
    write_work_word(layer_b_y, 248); // above the map: no row inside it
    uint8_t flags = streamer_flags_b();
    stream_rows(row_streamer_b, flags);
    write_work_word(previous_b_y, 248);
    stream_rows(row_streamer_b, flags);
    uint32_t row = 0x602000 + 128 * ((uint32_t(-249) & 0xF8) / 8);
    EXPECT_EQ(attribute_at(row + 2 * 12), 5);
    EXPECT_EQ(code_at(row + 2 * 12), 0x61);
}

TEST_F(map_streaming_test, the_chunk_preload_restarts_at_most_once)
{
    // Strip 0 holds chunk 2 (metatile 0x41), strip 1 ends the list.
    put_bytes(program, test_chunk_list, {2, 0xFF});
    put_bytes(program, test_chunk_list + 0x10, {0x80, 0x80});
    start_stage();
    write_work_byte(layer_mode_106008, 0x06); // layer A chunked, map words
    write_work_byte(preload_chunk_count_a, 1);
    write_work_long(preload_chunk_list_a, test_chunk_list);
    write_work_long(preload_chunk_data_a, test_chunk_data);
    write_work_long(map_start_a, eeprom_check_failed);
    write_work_long(map_end_a, eeprom_check_failed + 0xFE);
    move_to(383, 416); // strip 1: the list ends, the map starts over at strip 0
    EXPECT_EQ(read_work_word(layer_a_x), 0);
    for (uint32_t j = 0; j < 8; ++j)
        EXPECT_EQ(read_work_word(eeprom_check_failed + 16 * j), 0x41) << j;

    // A list that ends at once on every strip: one restart, then blank entries.
    write_work_long(preload_chunk_list_a, test_chunk_list + 0x10);
    for (uint32_t j = 0; j < 8; ++j)
        write_work_word(eeprom_check_failed + 16 * j + 2, 0x1234);
    move_to(383, 417 + 16);
    EXPECT_EQ(read_work_word(layer_a_x), 0);
    for (uint32_t j = 0; j < 8; ++j)
    {
        EXPECT_EQ(read_work_word(eeprom_check_failed + 16 * j), 0) << j;
        EXPECT_EQ(read_work_word(eeprom_check_failed + 16 * j + 2), 0x1234) << "only the column's own entries";
    }
}

namespace {
int program_space_writes;
void count_program_space_writes(uint32_t address, uint16_t, uint16_t)
{
    if (address < program_rom_size)
        ++program_space_writes;
}
} // namespace

TEST_F(map_streaming_test, byte_entries_of_layer_a_draw_no_terrain)
{
    // With byte entries the destinations never point at the terrain: after a
    // stage start they are 0, so the attribute drawers write into program
    // space through the bus, which changes nothing.
    start_stage();
    write_work_byte(layer_mode_106008, 0x00); // layer A: byte entries, riders' push
    program_space_writes = 0;
    board.write_observer_hook = count_program_space_writes;
    for (uint16_t x = 384; x <= 400; ++x)
        move_to(uint16_t(x - 1), x); // the set-up, then steps 0 (tiles) and 2 (attributes)
    EXPECT_EQ(read_work_long(column_terrain_destination_a), 0u) << "no column terrain destination";
    EXPECT_NE(code_at(column_a), 0x55) << "the tiles are drawn";

    uint8_t flags = set_up_row_at_231();
    stream_rows(row_streamer_a, flags); // tiles
    stream_rows(row_streamer_a, flags); // attributes
    EXPECT_EQ(read_work_long(row_terrain_destination_a), 0u) << "no row terrain destination";
    EXPECT_EQ(read_work_byte(row_phase_a), 2);

    for (uint32_t k = 0; k < 0x800; ++k)
        ASSERT_EQ(read_work_byte(terrain_attributes + k), 0x77) << k;
    board.write_observer_hook = nullptr;
    // Four bytes a tile row of the column (27 rows) and 4 a metatile of the row (16).
    EXPECT_EQ(program_space_writes, 27 * 4 + 16 * 4) << "the attribute drawers write through the bus";
}
