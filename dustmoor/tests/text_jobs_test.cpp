// The main loop's text and picture jobs on tiny texts.
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

using text_jobs_test = print_test;

// Multiplying by 31 before each byte makes the order count, so the same bytes in other cells
// normally give another sum.
uint32_t store_checksum()
{
    uint32_t sum = 0;
    for (uint32_t k = 0; k < tile_ram_store_size; ++k)
        sum = sum * 31 + board.tile_ram[k];
    return sum;
}

} // namespace

// Each piece of a text begins with a four-byte cell address; '/' ends a piece and another address
// follows, '?' ends the text. '[' becomes tile 0xED with the attribute raised by one. Bit 7 of the
// parameter erases: 0x85 walks text 5 again and blanks just the cells of its characters.
TEST_F(text_jobs_test, job_1_prints_a_message_and_erases_it_cell_by_cell)
{
    put_long(program, 0x00999A + 4 * 5, 0x0A0000);
    put_bytes(program, 0x0A0000, {0x00, 0x60, 0x04, 0x00, 'A', '[', 'B', '/', 0x00, 0x60, 0x05, 0x00, '1', '?'});
    start();
    set_message_attribute_job(0x40);
    print_game_text_job(5);
    EXPECT_EQ(attribute_at(0x600400), 0x40);
    EXPECT_EQ(code_at(0x600400), 0x11);
    EXPECT_EQ(attribute_at(0x600402), 0x41);
    EXPECT_EQ(code_at(0x600402), 0xED);
    EXPECT_EQ(code_at(0x600404), 0x12);
    EXPECT_EQ(code_at(0x600500), 0x01);
    EXPECT_EQ(code_at(0x600406), 0x00);

    set_message_attribute_job(0x20);
    print_game_text_job(0x85);
    for (uint32_t cell : {0x600400u, 0x600402u, 0x600404u, 0x600500u}) {
        EXPECT_EQ(attribute_at(cell), 0x20) << std::hex << cell;
        EXPECT_EQ(code_at(cell), blank_tile) << std::hex << cell;
    }
    EXPECT_EQ(code_at(0x600406), 0x00);
}

// joined_players has a bit for each player, so 0x04 is player 3. Scores lie 18 bytes apart:
// 0x60019E + 2 * 18 is 0x6001C2. Bit 0 of the job's parameter draws all four, whoever has joined.
TEST_F(text_jobs_test, job_6_draws_the_headers_and_the_joined_players_scores)
{
    const uint32_t lists[4] = {0x008A28, 0x008A64, 0x008AA0, 0x008ADC};
    for (uint32_t k = 0; k < 4; ++k)
        put_bytes(program, lists[k], {0x00, uint8_t(0xC0 + k), 0x00, 0xFF});
    start();
    draw_status_bar_job(0);
    const uint32_t headers[4] = {0x60011C, 0x60012E, 0x600140, 0x600152};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(code_at(headers[k]), 0xC0 + k) << k;
    EXPECT_EQ(code_at(0x6001A4), 0x00) << "no score without joined players";

    write_work_byte(joined_players, 0x04);
    draw_status_bar_job(0);
    EXPECT_EQ(code_at(0x6001C2 + 10), glyph_prefix) << "player 3's score";
    EXPECT_EQ(code_at(0x6001A4 + 10), 0x00);
    draw_status_bar_job(1);
    EXPECT_EQ(code_at(0x60019E + 10), glyph_prefix) << "bit 0: all four";
    EXPECT_EQ(code_at(0x6001D4 + 10), glyph_prefix);
}

// The longs are used up in order, not picked by bit number: mask 0x41 has bits 0 and 6, which take
// the first and second long. A metatile is 4 by 4 cells of two bytes, 32 in all, so metatile 1
// lies at 0x0A0300 + 0x20.
TEST_F(text_jobs_test, job_7_takes_one_long_for_each_bit_of_its_mask)
{
    // The list: a byte stream for the fixed-layer window, then a picture.
    put_long(program, 0x0A0000, 0x0A0100);
    put_long(program, 0x0A0004, 0x0A0200);
    put_bytes(program, 0x0A0100, std::vector<uint8_t>(80, 1));
    // Metatile 1 of the window's base: cell k of each row (0x08, 0x70 + k).
    for (uint32_t k = 0; k < 32; k += 2)
        put_bytes(program, 0x0A0320 + k, {0x08, uint8_t(0x70 + k / 2)});
    // The picture: one row of two cells at 0x602000.
    put_long(program, 0x00C532, picture_run_repeat_address);
    put_long(program, 0x00C536, picture_run_end_address);
    put_bytes(program, 0x0A0200, {0x00, 0x60, 0x20, 0x00, 0x02, 0x01, 0x00, 0x02, 0x20, 0x33});
    start();
    write_work_long(picture_list_pointer, 0x0A0000);
    *cell(cell_metatile_base) = 0x0A0300;
    write_work_byte(pending_jobs, 1);
    draw_background_pictures_job(0x41);
    EXPECT_EQ(read_work_byte(pending_jobs), 0);
    EXPECT_EQ(read_work_byte(last_job_parameter), 0x41);
    EXPECT_EQ(attribute_at(0x600118), 0x08);
    EXPECT_EQ(code_at(0x600118), 0x70);
    // Row 3, cell 3 is the metatile's sixteenth cell, hence 0x70 + 15.
    EXPECT_EQ(code_at(0x600118 + 128 * 3 + 6), 0x7F);
    EXPECT_EQ(code_at(0x600118 + 2 * 39), 0x73) << "ten metatiles a row";
    EXPECT_EQ(code_at(0x600118 + 2 * 40), 0x00);
    EXPECT_EQ(attribute_at(0x602000), 0x20);
    EXPECT_EQ(code_at(0x602002), 0x33);
}

// The table has eight bytes a stage, one map pointer for each layer. A map's 128 metatiles of 16
// cells fill 2048 cells, exactly the 4096 bytes of a layer, so the last cell must hold the last
// code of its metatile.
TEST_F(text_jobs_test, job_7_with_no_mask_draws_the_stages_two_maps)
{
    put_long(program, 0x008DFE + 8 * 2, 0x0A0000);
    put_long(program, 0x008DFE + 8 * 2 + 4, 0x0A0100);
    put_bytes(program, 0x0A0000, std::vector<uint8_t>(128, 0));
    put_bytes(program, 0x0A0100, std::vector<uint8_t>(128, 1));
    for (uint32_t k = 0; k < 64; k += 2)
        put_bytes(program, 0x0A0400 + k, {0x00, uint8_t(0xA0 + k / 2)});
    start();
    write_work_byte(stage_number, 2);
    write_work_long(metatile_base_a, 0x0A0400);
    write_work_long(metatile_base_b, 0x0A0400);
    draw_background_pictures_job(0);
    EXPECT_EQ(code_at(0x601000), 0xA0) << "layer A, metatile 0";
    EXPECT_EQ(code_at(0x601FFE), 0xAF);
    EXPECT_EQ(code_at(0x602000), 0xB0) << "layer B, metatile 1";
    EXPECT_EQ(code_at(0x602FFE), 0xBF);
}

// The text is the table entry of stage_number; with round_flag_10430b at 8, the entry eight
// further on, here 10, is printed too. The digit is drawn apart from the text as stage + parameter
// + 1, so erasing, which follows the text's characters, leaves it standing.
TEST_F(text_jobs_test, job_12_prints_the_stage_header_with_its_digit)
{
    put_long(program, 0x009D74 + 4 * 2, 0x009E22);
    put_record_bytes(program, 0x009E22, {font_record(0x600400, 0x03, "AB?")});
    put_long(program, 0x009D74 + 4 * 10, 0x0A0000);
    put_record_bytes(program, 0x0A0000, {font_record(0x600300, 0x01, "C?")});
    start();
    write_work_byte(stage_number, 2);
    print_stage_header_job(3);
    EXPECT_EQ(read_work_byte(last_job_parameter), 3);
    EXPECT_EQ(code_at(0x600400), 'A' - 0x30);
    EXPECT_EQ(code_at(0x600402), 'B' - 0x30);
    EXPECT_EQ(code_at(0x600300), 0x00) << "entry 10 only in the second round";
    EXPECT_EQ(code_at(0x600400 + 12), 2 + 3 + 1) << "the stage digit";
    EXPECT_EQ(attribute_at(0x600400 + 12), 0x61);

    write_work_byte(round_flag_10430b, 8);
    print_stage_header_job(0);
    EXPECT_EQ(code_at(0x600300), 'C' - 0x30);
    EXPECT_EQ(code_at(0x600400 + 12), 3);

    print_stage_header_job(0x80);
    EXPECT_EQ(read_work_byte(last_job_parameter), 0) << "erasing keeps the parameter";
    EXPECT_EQ(code_at(0x600300), blank_tile);
    EXPECT_EQ(code_at(0x600402), blank_tile);
    // The characters are two rows tall, and this cell is the one under 0x600300.
    EXPECT_EQ(code_at(0x600380), blank_tile);
    EXPECT_EQ(code_at(0x600400 + 12), 3) << "the digit is no character of the text";
}

// The parameter's low bits pick the table entry, bit 6 the big size and bit 7 erasing. 0xC3 keeps
// bit 6 so that the erase covers what 0x43 drew: two characters of two columns, four cells across
// on two rows.
TEST_F(text_jobs_test, job_15_prints_tall_or_big_and_erases_in_its_size)
{
    put_long(program, 0x009D74 + 4 * 3, 0x0A0000);
    put_record_bytes(program, 0x0A0000, {font_record(0x600400, 0x02, "12?")});
    start();
    print_stage_text_job(0x03);
    EXPECT_EQ(code_at(0x600400), 1);
    EXPECT_EQ(code_at(0x600402), 2) << "tall: one column a character";
    print_stage_text_job(0x43);
    EXPECT_EQ(code_at(0x600402), 1) << "big: two columns";
    EXPECT_EQ(code_at(0x600404), 2);
    EXPECT_EQ(attribute_at(0x600484), 0x42);
    print_stage_text_job(0xC3);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(code_at(0x600400 + 2 * k), blank_tile) << k;
        EXPECT_EQ(code_at(0x600480 + 2 * k), blank_tile) << k;
    }
}

// A giant character is two cells wide and four rows high, so '1' ends with code 0x47 at row 3,
// cell 1. '.' writes nothing when printed, yet erasing blanks its cells as well, as 0x600406
// shows.
TEST_F(text_jobs_test, job_16_prints_and_erases_giant_texts)
{
    put_long(program, 0x009F94 + 4 * 1, 0x0A0000);
    put_record_bytes(program, 0x0A0000, {font_record(0x600400, 0x0A, "1./"), font_record(0x600800, 0x01, "@?")});
    start();
    print_giant_text_job(1);
    EXPECT_EQ(attribute_at(0x600400), 0x40 + 0x1F);
    EXPECT_EQ(code_at(0x600400), 0x40);
    EXPECT_EQ(code_at(0x600402 + 128 * 3), 0x47);
    EXPECT_EQ(code_at(0x600404), 0x00) << "'.' writes nothing";
    EXPECT_EQ(attribute_at(0x600800), 0x20);
    print_giant_text_job(0x81);
    for (uint32_t cell : {0x600400u, 0x600406u, 0x600406u + 384, 0x600802u + 384})
        EXPECT_EQ(code_at(cell), blank_tile) << std::hex << cell;
}

// Parameter 0x35 is pair 3 in the high digit and layer bits 5 in the low one, that is bits 0 and
// 2, so the layers at 0x600000 and 0x602000 are filled. Each run takes one from pending_jobs.
TEST_F(text_jobs_test, job_17_fills_the_layers_of_its_bits_with_one_pair)
{
    put_bytes(program, 0x009858 + 2 * 3, {0x62, 0x4D});
    start();
    write_work_byte(pending_jobs, 2);
    fill_layers_job(0x35);
    EXPECT_EQ(attribute_at(0x600000), 0x62);
    EXPECT_EQ(code_at(0x600FFE), 0x4D);
    EXPECT_EQ(code_at(0x601000), 0x00) << "bit 1 clear";
    EXPECT_EQ(code_at(0x602FFE), 0x4D);
    EXPECT_EQ(read_work_byte(pending_jobs), 1);
    uint32_t picture = store_checksum();
    fill_layers_job(0x35);
    EXPECT_EQ(store_checksum(), picture);
    EXPECT_EQ(read_work_byte(pending_jobs), 0);
}

// The map's first long is its target cell and 28 rows of 36 pairs follow without gaps, so the
// target has to skip from the end of 72 bytes to the next row at 128. The last pair, number 1007
// or 0x3EF, gives attribute 0x03 and code 0xEF. pending_jobs drops from 5 straight to 0, not by
// one.
TEST_F(text_jobs_test, job_28_copies_the_full_screen_map_and_clears_pending_jobs)
{
    put_long(program, 0x05D4FE, 0x600118);
    std::vector<uint8_t> cells;
    for (uint32_t k = 0; k < 28 * 36; ++k) {
        cells.push_back(uint8_t(k >> 8));
        cells.push_back(uint8_t(k));
    }
    put_bytes(program, 0x05D502, cells);
    start();
    write_work_byte(pending_jobs, 5);
    draw_full_screen_map_job(0);
    EXPECT_EQ(read_work_byte(pending_jobs), 0);
    EXPECT_EQ(code_at(0x600118), 0);
    EXPECT_EQ(code_at(0x600118 + 2 * 35), 35);
    EXPECT_EQ(code_at(0x600118 + 128), 36) << "the next row 128 bytes on";
    uint32_t last = 28 * 36 - 1;
    EXPECT_EQ(attribute_at(0x600118 + 128 * 27 + 70), uint8_t(last >> 8));
    EXPECT_EQ(code_at(0x600118 + 128 * 27 + 70), uint8_t(last));
    EXPECT_EQ(code_at(0x600118 + 72), 0x00);
}

// Entry 3 is the text without credits, entry 0 the one with a count, and entry 4 the free play
// text, which wins even with 12 credits left. The count is split into decimal digits, so 12 gives
// tiles 1 and 2.
TEST_F(text_jobs_test, job_10_prints_the_credits_line)
{
    for (uint32_t n : {0u, 3u, 4u})
        put_long(program, 0x009C0A + 4 * n, 0x0A0000 + 0x20 * n);
    put_record_bytes(program, 0x0A0000, {font_record(0x600400, 0x00, "C?")});
    put_record_bytes(program, 0x0A0060, {font_record(0x600500, 0x00, "N?")});
    put_record_bytes(program, 0x0A0080, {font_record(0x600600, 0x00, "F?")});
    put_long(program, 0x009C4A, 0x600400);
    start();
    print_credits_job(0);
    EXPECT_EQ(code_at(0x600500), 'N' - 0x30) << "no credits";
    write_work_byte(player_credits, 12);
    print_credits_job(0);
    EXPECT_EQ(code_at(0x600400), 'C' - 0x30);
    EXPECT_EQ(code_at(0x600400 + 14), 1);
    EXPECT_EQ(code_at(0x600400 + 16), 2);
    EXPECT_EQ(attribute_at(0x600400 + 14), 0xC0);
    write_work_byte(free_play_setting, 1);
    print_credits_job(0);
    EXPECT_EQ(code_at(0x600600), 'F' - 0x30);
}

// A word gives the number of strips, then each has six bytes: cell address, length and attribute.
// The codes of all strips follow, here at 2 + 2 * 6 = 14, and each strip goes on where the one
// before stopped: the first takes 0x31 and 0x32, the second the other three.
TEST_F(text_jobs_test, job_9_draws_each_strip_from_the_shared_code_list)
{
    put_long(program, 0x009D74 + 4 * 4, 0x0A0000);
    put_word(program, 0x0A0000, 2);
    put_bytes(program, 0x0A0002, {0x00, 0x60, 0x04, 0x00, 2, 0x20, 0x00, 0x60, 0x05, 0x00, 3, 0x40});
    put_bytes(program, 0x0A000E, {0x31, 0x32, 0x41, 0x42, 0x43});
    start();
    draw_tile_strips_job(4);
    EXPECT_EQ(attribute_at(0x600400), 0x20);
    EXPECT_EQ(code_at(0x600400), 0x31);
    EXPECT_EQ(code_at(0x600402), 0x32);
    EXPECT_EQ(code_at(0x600404), 0x00);
    EXPECT_EQ(attribute_at(0x600500), 0x40);
    EXPECT_EQ(code_at(0x600500), 0x41);
    EXPECT_EQ(code_at(0x600504), 0x43);
    EXPECT_EQ(code_at(0x600506), 0x00);
}
