// Layer map scripts: triggers by the layer's direction, one piece a frame,
// the end mark and the vertical wrap of a piece.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/layer_map_scripts.h"
#include "dustmoor/tests/stages/stage_test_support.h"

namespace {

// Lays out a script of three map pieces closed by an end mark, places layer A near a trigger, and
// checks which pieces a frame draws and how far the script pointer moves. The pointer is kept in
// odometer_a and advances by one 24-byte record when a piece is drawn. Triggers and layer
// positions are 16.16 pixels, so 0x00200000 is pixel 32. The sign of the layer's speed decides
// from which side a trigger counts as reached.
constexpr uint32_t script = 0x0B6000;
constexpr uint32_t stream = 0x0B6100;

void put_record(synthetic_program& program, uint32_t at, uint32_t trigger, uint32_t destination, uint8_t columns,
                uint8_t rows)
{
    // A record is 24 bytes, so the script's records must stand 24 apart. The word at + 18 is the
    // number of stream bytes skipped after a row, and the long at + 20 points to the piece's
    // metatile numbers.
    put_long(program, at, trigger);
    put_long(program, at + 4, destination);
    put_long(program, at + 8, 0x602000);
    put_long(program, at + 12, test_base_a);
    put_bytes(program, at + 16, {columns, rows});
    put_word(program, at + 18, 1);
    put_long(program, at + 20, stream);
}

struct layer_map_scripts_test : stage_test {
    void SetUp() override
    {
        stage_test::SetUp();
        put_record(program, script, 0x00200000, 0x601000, 1, 1);
        put_record(program, script + 24, 0x00280000, 0x601010, 1, 1);
        put_record(program, script + 48, 0x00300000, 0x601000 + 128 * 28, 2, 2);
        put_long(program, script + 72, 0xFFFFFFFF);
        put_bytes(program, stream, {3, 99, 4, 99, 5});
    }
    void start_script(uint32_t x, int32_t speed)
    {
        start();
        write_work_long(odometer_a, script);
        // Layer B starts on the end mark with speed 0, so it draws nothing that could disturb the
        // checks of layer A.
        write_work_long(odometer_b, script + 72);
        write_work_long(layer_a_x, x);
        write_work_long(speed_a_x, uint32_t(speed));
        write_work_long(speed_b_x, 0);
    }
};

} // namespace

TEST_F(layer_map_scripts_test, one_piece_a_frame_once_the_trigger_is_reached)
{
    start_script(0x001F0000, 0x10000);
    run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script) << "not yet";
    // Pixel 41 is past the triggers at 32 and 40, yet one call draws one piece; the second waits
    // for the next frame.
    write_work_long(layer_a_x, 0x00290000); // past two triggers
    run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script + 24);
    EXPECT_EQ(code_at(0x601000), 3);
    EXPECT_EQ(code_at(0x601010), 0);
    run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script + 48);
    EXPECT_EQ(code_at(0x601010), 3) << "each piece reads its own stream";
}

TEST_F(layer_map_scripts_test, a_leftward_layer_fires_at_or_below_the_trigger)
{
    start_script(0x00210000, -0x10000);
    run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script);
    write_work_long(layer_a_x, 0x00200000);
    run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script + 24);
}

TEST_F(layer_map_scripts_test, a_piece_wraps_to_the_top_and_the_end_mark_stops)
{
    start_script(0x00400000, 0x10000);
    for (int frame = 0; frame < 3; ++frame)
        run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script + 72);
    // Row 1 of the third piece: from tile row 32, back to the layer's top; the
    // stream skips one byte after each row (3, 99, skipped 4, then 99, 5).
    EXPECT_EQ(code_at(0x601000 + 128 * 28), 3);
    EXPECT_EQ(code_at(0x601000 + 128 * 28 + 8), 99);
    // The first piece left 3 here, so reading 99 shows that the wrapped row overwrote it.
    EXPECT_EQ(code_at(0x601000), 99);
    EXPECT_EQ(code_at(0x601008), 5);
    write_work_long(layer_a_x, 0xFFFF0000);
    run_layer_map_scripts();
    EXPECT_EQ(read_work_long(odometer_a), script + 72) << "the end mark";
}
