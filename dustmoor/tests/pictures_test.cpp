// Run-length pictures: their runs, rows and stops, the unknown kind, and the
// picture and message jobs.
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

// Kinds: 0 repeat, 1 end, 2 codes, 3 pairs, 4 attribute, 5 sequence,
// 6 an address that is no run routine, -1 (0xFF) sequence again.
enum : uint8_t { repeat = 0, end = 1, codes = 2, pairs = 3, attribute = 4, sequence = 5, unknown = 6, minus_one = 0xFF };

struct pictures_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        // The order of the pointers must follow the kinds in the enum, since a kind is the index
        // into this table.
        const uint32_t routines[7] = {picture_run_repeat_address,    picture_run_end_address,
                                      picture_run_codes_address,     picture_run_pairs_address,
                                      picture_run_attribute_address, picture_run_sequence_address,
                                      0x00C600};
        for (uint32_t k = 0; k < 7; ++k)
            put_long(program, code_table_00c532 + 4 * k, routines[k]);
        // Kind 0xFF is read as -1, so its routine stands one long before the table's start.
        put_long(program, code_table_00c532 - 4, picture_run_sequence_address);
    }
    // A picture at `address`: destination, width, height, then runs.
    void put_picture(uint32_t address, uint32_t destination, uint8_t width, uint8_t height,
                     std::initializer_list<uint8_t> runs)
    {
        // The header takes 6 bytes, which is why the end addresses expected below are 6 plus the
        // run bytes that were read.
        put_long(program, address, destination);
        put_bytes(program, address + 4, {width, height});
        put_bytes(program, address + 6, runs);
    }
};

} // namespace

TEST_F(pictures_test, a_run_of_count_0_writes_256_cells)
{
    // The rectangle is exactly 32 * 8 = 256 cells, so the run fills it to the last cell. The end
    // byte after it is not read, and the result is 6 + 4 = 0x0A bytes past the start.
    put_picture(0x0A0000, 0x601000, 32, 8, {repeat, 0x00, 0x22, 0x44, end});
    start();
    EXPECT_EQ(decode_tilemap_picture(0x0A0000), 0x0A000Au) << "the rectangle ends with the run";
    EXPECT_EQ(code_at(0x601000), 0x44);
    // A cell takes 2 bytes and a tilemap row 128, so this is column 31 of row 7, the last cell of
    // the rectangle.
    EXPECT_EQ(attribute_at(0x601000 + 128 * 7 + 62), 0x22);
    EXPECT_EQ(code_at(0x601000 + 128 * 7 + 62), 0x44);
    EXPECT_EQ(code_at(0x601000 + 64), 0x00) << "32 cells a row";
    EXPECT_EQ(code_at(0x601000 + 128 * 8), 0x00);
    EXPECT_EQ(*cell(cell_picture_attribute), 0x22u);
}

TEST_F(pictures_test, runs_cross_rows_and_the_last_row_stops_a_run)
{
    // Three cells a row, two rows: five codes, then a sequence stopped after one cell.
    put_picture(0x0A0000, 0x600400, 3, 2,
                {attribute, 0x60, codes, 5, 0x01, 0x02, 0x03, 0x04, 0x05, sequence, 0x50, 4, end});
    start();
    // Six header bytes, 2 for the attribute run, 7 for the codes and 3 for the sequence make 18,
    // or 0x12. The sequence asks for four cells, but five of the six are already taken.
    EXPECT_EQ(decode_tilemap_picture(0x0A0000), 0x0A0012u) << "just past the sequence's fixed bytes";
    const uint32_t cells[6] = {0x600400, 0x600402, 0x600404, 0x600480, 0x600482, 0x600484};
    const uint8_t wanted[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x50};
    for (uint32_t k = 0; k < 6; ++k) {
        // The fourth code lands at 0x600480: a run goes on at the left edge of the next row
        // instead of to the right of the rectangle.
        EXPECT_EQ(code_at(cells[k]), wanted[k]) << k;
        EXPECT_EQ(attribute_at(cells[k]), 0x60) << k;
    }
    EXPECT_EQ(code_at(0x600406), 0x00);
    EXPECT_EQ(code_at(0x600486), 0x00) << "the sequence stops with the rectangle";
}

TEST_F(pictures_test, a_codes_or_pairs_run_stopped_early_returns_inside_its_data)
{
    put_picture(0x0A0000, 0x600400, 2, 1, {codes, 4, 0x11, 0x12, 0x13, 0x14, end});
    put_picture(0x0A0100, 0x600500, 3, 1, {pairs, 0, 0x21, 0x31, 0x22, 0x32, 0x23, 0x33, 0x24, 0x34});
    start();
    *cell(cell_picture_attribute) = 0x11;
    // Two of the four codes are read before the rectangle is full: 6 + 2 + 2 = 0x0A. The address
    // returned is that of the third code, so it does not point at a run.
    EXPECT_EQ(decode_tilemap_picture(0x0A0000), 0x0A000Au);
    EXPECT_EQ(code_at(0x600404), 0x00);
    // Count 0 stands for 256 pairs here too, but three cells use up three pairs: 6 + 2 + 6 = 0x0E.
    // In a pair the attribute comes before the code.
    EXPECT_EQ(decode_tilemap_picture(0x0A0100), 0x0A010Eu);
    EXPECT_EQ(attribute_at(0x600504), 0x23);
    EXPECT_EQ(code_at(0x600504), 0x33);
    EXPECT_EQ(*cell(cell_picture_attribute), 0x11u) << "pairs leave the current attribute";
}

TEST_F(pictures_test, the_current_attribute_carries_over_to_the_next_picture)
{
    // The three pictures must be decoded in this order. The first leaves attribute 0x80 behind,
    // and the second has no attribute of its own and has to show that value.
    put_picture(0x0A0000, 0x600400, 4, 1, {repeat, 1, 0x80, 0x01, end});
    put_picture(0x0A0100, 0x600500, 4, 1, {sequence, 0xFE, 4});
    put_picture(0x0A0200, 0x600600, 2, 1, {minus_one, 0x70, 2});
    start();
    EXPECT_EQ(decode_tilemap_picture(0x0A0000), 0x0A000Bu) << "the end run's kind byte is read";
    // The end run leaves the remaining three cells of the row unwritten.
    EXPECT_EQ(code_at(0x600402), 0x00);
    decode_tilemap_picture(0x0A0100);
    const uint8_t wanted[4] = {0xFE, 0xFF, 0x00, 0x01};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(attribute_at(0x600500 + 2 * k), 0x80) << k;
        EXPECT_EQ(code_at(0x600500 + 2 * k), wanted[k]) << "codes modulo 256 " << k;
    }
    decode_tilemap_picture(0x0A0200);
    EXPECT_EQ(code_at(0x600602), 0x71) << "a negative kind reads the entry before the table";
}

TEST_F(pictures_test, an_unknown_kind_ends_the_picture)
{
    put_picture(0x0A0000, 0x600400, 4, 4, {repeat, 2, 0x20, 0x05, unknown, repeat, 2, 0x20, 0x06});
    start();
    // The kind byte itself is consumed: 6 + 4 + 1 = 0x0B. The repeat run after it is well formed,
    // so going on would put 0x06 into the third cell.
    EXPECT_EQ(decode_tilemap_picture(0x0A0000), 0x0A000Bu);
    EXPECT_EQ(code_at(0x600402), 0x05);
    EXPECT_EQ(code_at(0x600404), 0x00) << "nothing after the unknown kind";
}

TEST_F(pictures_test, job_25_prints_and_erases_a_message_chain)
{
    put_long(program, 0x019AD2 + 4 * 5, 0x0A0000);
    // Each message is a cell address, an attribute and its text. 0x7F leads on to another message
    // and 0x7E ends the chain. The text codes come out 0x30 lower, so 'A' (0x41) is drawn as 0x11.
    put_bytes(program, 0x0A0000, {0x00, 0x60, 0x04, 0x00, 0x40, 'A', 'B', 0x7F, 0x00, 0x60, 0x05, 0x00, 0x20, 'C', 0x7E});
    start();
    print_message_job(5);
    EXPECT_EQ(attribute_at(0x600400), 0x40);
    EXPECT_EQ(code_at(0x600400), 0x11);
    EXPECT_EQ(code_at(0x600402), 0x12);
    EXPECT_EQ(code_at(0x600404), 0x00) << "0x7F writes no cell";
    EXPECT_EQ(attribute_at(0x600500), 0x20);
    EXPECT_EQ(code_at(0x600500), 0x13);
    EXPECT_EQ(code_at(0x600502), 0x00);
    // Bit 7 added to the message number erases instead of printing. It blanks just the cells that
    // the text covers and keeps their attributes, as the checks on 0x600500 and 0x600404 show.
    print_message_job(0x85);
    for (uint32_t cell : {0x600400u, 0x600402u, 0x600500u})
        EXPECT_EQ(code_at(cell), blank_tile) << std::hex << cell;
    EXPECT_EQ(attribute_at(0x600500), 0x20);
    EXPECT_EQ(code_at(0x600404), 0x00);
}

TEST_F(pictures_test, job_20_draws_its_record_and_clears_the_window_of_its_index)
{
    // Record 11: three one-cell pictures on one cell, drawn +8, +0, +4.
    put_long(program, 0x05A4D0 + 12 * 11 + 8, 0x0A0000);
    put_long(program, 0x05A4D0 + 12 * 11 + 0, 0x0A0100);
    put_long(program, 0x05A4D0 + 12 * 11 + 4, 0x0A0200);
    // This picture covers both cells and the next two overwrite one each. A 0x01 left in either
    // cell would mean that the +8 picture was drawn too late.
    put_picture(0x0A0000, 0x600440, 2, 1, {repeat, 2, 0x00, 0x01});
    put_picture(0x0A0100, 0x600440, 1, 1, {repeat, 1, 0x00, 0x02});
    put_picture(0x0A0200, 0x600442, 1, 1, {repeat, 1, 0x00, 0x03});
    start();
    // Marks the first and the 28th row of the window with 0x55, so that the blanks found there
    // later must come from the job.
    fill_cells(0x60011C, 36, 0x55, 0x55);
    fill_cells(0x60011C + 128 * 27, 36, 0x55, 0x55);
    fill_cells(0x600000, 1, 0x55, 0x55);
    write_work_byte(screen_flag_1060ac, 1);
    // The low bits of 0x2B, 0x0B, pick record 11.
    draw_screen_05a4d0(0x2B);
    EXPECT_EQ(read_work_word(calc_device_command), 0x6003);
    EXPECT_EQ(code_at(0x600440), 0x02);
    EXPECT_EQ(code_at(0x600442), 0x03);
    EXPECT_EQ(code_at(0x60011C), blank_tile) << "record 11 clears the 28-row window";
    EXPECT_EQ(code_at(0x60011C + 128 * 27 + 70), blank_tile);
    EXPECT_EQ(code_at(0x600000), 0x90) << "the side columns";
    EXPECT_EQ(code_at(0x60001C), 0x00);
    // The job lowers this flag when the picture is drawn; the stage title screen waits for it to
    // become 0.
    EXPECT_EQ(read_work_byte(screen_flag_1060ac), 0);
    EXPECT_EQ(board.priority_registers[4], 0x34);
    EXPECT_EQ(board.priority_registers[3], 0x2C);
    EXPECT_EQ(board.priority_registers[10], 0x25);
    EXPECT_EQ(bus_read_byte(0x603B00), 0x10);
    EXPECT_EQ(bus_read_byte(0x603E00), 0x32);
}

TEST_F(pictures_test, job_22_fills_the_text_area_or_clears_a_window)
{
    start();
    write_work_byte(screen_flag_1060ac, 1);
    clear_text_area_job(0);
    EXPECT_EQ(code_at(0x600118), 0x90);
    // Row 27, column 39 is the last cell of an area of 28 rows by 40 columns.
    EXPECT_EQ(code_at(0x600118 + 128 * 27 + 78), 0x90);
    EXPECT_EQ(code_at(0x600118 + 80), 0x00) << "40 cells a row";
    EXPECT_EQ(read_work_byte(screen_flag_1060ac), 0);
    // This call relies on the fill above: the window begins two rows further down, and the 0x90
    // that stays above and below it shows where the clearing ends.
    clear_text_area_job(0x01);
    EXPECT_EQ(code_at(0x60021C), blank_tile) << "the 24-row window";
    EXPECT_EQ(code_at(0x60021C + 128 * 23 + 70), blank_tile);
    EXPECT_EQ(code_at(0x60021C + 128 * 24), 0x90);
    EXPECT_EQ(code_at(0x60011C), 0x90);
}

TEST_F(pictures_test, the_flip_routines_change_bit_0_of_the_shadow)
{
    std::vector<uint8_t> record(48, 0);
    record[16 + 14] = 0x03; // the byte that lands at staging_image + 0x1E
    record[47] = 0x77;
    put_bytes(program, 0x0A0000, record);
    start();
    // Bit 2 is set beforehand to show that the flip changes bit 0 and keeps the rest: 0x04 becomes
    // 0x05 and then 0x04 again.
    write_work_byte(flip_shadow, 0x04);
    set_tilemap_flip(0xFF);
    EXPECT_EQ(read_work_byte(flip_shadow), 0x05);
    EXPECT_EQ(bus_read_byte(0x603D00), 0x05);
    // The value 0x02 is not zero but has bit 0 clear, so the flip has to go off; a test for any
    // nonzero value would fail here.
    set_tilemap_flip(0x02);
    EXPECT_EQ(bus_read_byte(0x603D00), 0x04);
    apply_setting_values(0x0A0000);
    EXPECT_EQ(read_work_byte(staging_image + 0x1E), 0x03);
    EXPECT_EQ(read_work_byte(staging_image + 0x2F), 0x77);
    EXPECT_EQ(bus_read_byte(0x603D00), 0x05);
}
