// Background records: the 46-record limit of the spawn lists, the horizontal
// and vertical culling by the layer's speeds, and the script's steps.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/background_records.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/tests/stages/stage_test_support.h"

namespace {

constexpr uint32_t spawn_list = 0x0B7100;
constexpr uint32_t big_list = 0x068996;         // 46 records at the same place
// The big list takes 2 + 46 * 6 = 278 bytes, so it ends well short of this one. Spawn entries name
// a list by its offset from big_list, so 0x0200 means this list.
constexpr uint32_t single_list = 0x068996 + 0x200; // one record
constexpr uint32_t script = 0x068BE4;           // metatile 5 for 3 frames, then the end

// A record is 12 bytes: the layer at +0 (1 for A, 2 for B, 0 when free), the delay at +1, x at +2,
// y at +4, the cell's offset from 0x600000 at +6 and the script pointer at +8.
uint32_t record_at(uint32_t k) { return background_records_1061d8 + 12 * k; }

struct background_records_test : stage_test {
    void SetUp() override
    {
        stage_test::SetUp();
        // An entry is four words: trigger, x, y and list offset. The first names the 46-record
        // list, the second the single one, and 0xFFFF at +16 closes the list.
        put_bytes(program, spawn_list, {0, 0, 0, 200, 0, 100, 0, 0, 0, 0, 0, 200, 0, 100, 0x02, 0x00, 0xFF, 0xFF});
        // An entry for layer B: trigger 0x0200, the single-record list.
        put_bytes(program, spawn_list + 0x20, {0x02, 0x00, 0, 200, 0, 100, 0x02, 0x00, 0xFF, 0xFF});
        // The leading word is the number of records less one.
        put_word(program, big_list, 45);
        for (uint32_t k = 0; k < 46; ++k)
            put_bytes(program, big_list + 2 + 6 * k, {0, 0, 0, 0, 0, 0});
        put_bytes(program, single_list, {0, 0, 0, 0, 0, 0, 0, 0});
        put_bytes(program, script, {0x00, 3, 0x00, 0x05, 0x80, 0});
    }
    void start_stage()
    {
        start();
        write_work_byte(stage_number, 0);
        init_stage_scroll();
        write_work_long(background_spawn_list_a, spawn_list);
        // Layer B's pointer starts on the closing 0xFFFF, so B spawns nothing until a test gives
        // it another list.
        write_work_long(background_spawn_list_b, spawn_list + 16);
        // At speed 0 records are not culled by x, so tests that are not about culling keep theirs.
        write_work_long(speed_a_x, 0);
        write_work_long(speed_a_y, 0);
    }
    int live_records()
    {
        int n = 0;
        for (uint32_t k = 0; k < background_record_count; ++k)
            n += read_work_byte(record_at(k)) != 0;
        return n;
    }
};

} // namespace

TEST_F(background_records_test, all_46_taken_make_the_next_entry_wait)
{
    start_stage();
    // One call tries both entries. The first takes the whole pool, so the pointer moves 8 bytes on
    // and stops at the second.
    spawn_background_records_a();
    EXPECT_EQ(live_records(), 46);
    EXPECT_EQ(read_work_long(background_spawn_list_a), spawn_list + 8) << "the second entry waits";
    EXPECT_EQ(read_work_word(record_at(45) + 2), 200);
    EXPECT_EQ(read_work_word(record_at(45) + 4), 100);
    EXPECT_EQ(read_work_long(record_at(0) + 8), script + 4) << "the first step ran at once";
    EXPECT_EQ(read_work_byte(record_at(0) + 1), 3);

    // Clearing the first byte frees a record. The waiting entry needs just one, so it takes record
    // 7 and the pointer reaches the closing word.
    write_work_byte(record_at(7), 0);
    spawn_background_records_a();
    EXPECT_EQ(read_work_long(background_spawn_list_a), spawn_list + 16);
    EXPECT_EQ(read_work_byte(record_at(7)), 1) << "the freed record is taken";

    // A list of 46 with one record free starts its first entry only.
    write_work_byte(record_at(3), 0);
    // Layer 2 is used so that the new record can be told from the 45 old ones, which hold 1.
    start_background_records(2, 10, 50, big_list);
    EXPECT_EQ(live_records(), 46);
    EXPECT_EQ(read_work_byte(record_at(3)), 2);
}

TEST_F(background_records_test, records_are_culled_by_their_layers_speeds)
{
    start_stage();
    // Three records, one for each limit: far left, far right and near the top. They fill slots 0
    // to 2 in this order.
    start_background_records(1, 95, 100, single_list);
    start_background_records(1, 5000, 100, single_list);
    start_background_records(1, 200, 10, single_list);
    run_background_records();
    EXPECT_EQ(read_work_byte(record_at(0)), 1) << "standing still: kept whatever its x";
    EXPECT_EQ(read_work_byte(record_at(1)), 1);
    EXPECT_EQ(read_work_byte(record_at(2)), 0) << "below 16";

    // One pixel a frame to the right. Record 0 at x 95 is dropped because the picture moves away
    // from it; record 1 at 5000 is kept because the picture moves towards it.
    write_work_long(speed_a_x, 0x10000);
    run_background_records();
    EXPECT_EQ(read_work_byte(record_at(0)), 0) << "left of the picture while moving right";
    EXPECT_EQ(read_work_byte(record_at(1)), 1);
    // The sign turns the test round, so now the record far to the right goes.
    write_work_long(speed_a_x, uint32_t(-0x10000));
    run_background_records();
    EXPECT_EQ(read_work_byte(record_at(1)), 0) << "right of the picture while moving left";
}

TEST_F(background_records_test, the_script_draws_then_ends_in_place)
{
    start_stage();
    fill_layer(0x601000, 0x55, 0x55);
    start_background_records(1, 200, 100, single_list);
    // The cell is read back from the record, and the check below proves that it lies in layer A.
    uint32_t cell = 0x600000 + read_work_word(record_at(0) + 6);
    EXPECT_GE(cell, 0x601000u);
    EXPECT_EQ(code_at(cell), 5);
    // Metatile 5 is painted over, so a second drawing would show.
    fill_layer(0x601000, 0x55, 0x55);
    // The script's delay of 3 runs out on the third frame, and the end entry then loads its own
    // delay of 0.
    for (int frame = 0; frame < 3; ++frame)
        run_background_records();
    EXPECT_EQ(read_work_long(record_at(0) + 8), script + 4) << "the end entry keeps the pointer";
    EXPECT_EQ(code_at(cell), 0x55) << "nothing more is drawn";
    EXPECT_EQ(read_work_byte(record_at(0)), 1) << "the record stays";
    run_background_records();
    // Counting down from 0 wraps the byte to 0xFF.
    EXPECT_EQ(read_work_byte(record_at(0) + 1), 0xFF) << "back at the end entry in 256 frames";
}

TEST_F(background_records_test, layer_b_entries_move_by_layer_a_speeds)
{
    start_stage();
    write_work_long(background_spawn_list_b, spawn_list + 0x20); // the single-record entry, trigger 0x0200
    // The entry starts late by 0x0205 - 0x0200 = 5 pixels, and its x is moved back by as much.
    // That follows layer A's movement to the right, although layer B stands still.
    write_work_word(odometer_b, 0x0205);         // 5 pixels past it
    write_work_long(speed_a_x, 0x10000);        // layer A moves right, layer B stands
    write_work_long(speed_b_x, 0);
    spawn_background_records_b();
    EXPECT_EQ(read_work_byte(record_at(0)), 2);
    EXPECT_EQ(read_work_word(record_at(0) + 2), 200 - 5);
    EXPECT_EQ(read_work_word(record_at(0) + 4), 100);
}

TEST_F(background_records_test, records_move_against_their_layers_frame_deltas)
{
    start_stage();
    // The two records differ only in their layer, so a difference after the run comes from the
    // deltas. They land in slots 0 and 1.
    start_background_records(1, 200, 100, single_list);
    start_background_records(2, 200, 100, single_list);
    write_work_word(scroll_delta_104110, 3);              // layer A: x delta +3, y delta -2
    write_work_word(scroll_delta_104112, uint16_t(-2));
    write_work_word(scroll_delta_104114, uint16_t(-5));   // layer B: x delta -5, y delta +4
    write_work_word(scroll_delta_104116, 4);
    // The speeds are 0, so the movement comes from the deltas alone: 200 - 3 and 100 - 2 for layer
    // A, 200 + 5 and 100 + 4 for layer B.
    run_background_records();
    EXPECT_EQ(read_work_word(record_at(0) + 2), 197) << "x minus the x delta";
    EXPECT_EQ(read_work_word(record_at(0) + 4), 98) << "y plus the y delta";
    EXPECT_EQ(read_work_word(record_at(1) + 2), 205);
    EXPECT_EQ(read_work_word(record_at(1) + 4), 104);
}
