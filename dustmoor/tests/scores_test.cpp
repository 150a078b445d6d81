// Scores in BCD with their ceiling and the top score, the score jobs, the
// decimal conversion and the number printers' leading zeros.
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

// Runs the BCD score arithmetic, the score jobs and the number printers on work RAM and reads the
// results back as tile codes and attributes from the screen cells. Scores are longs of decimal
// digits, one to a nibble. The jobs take a byte whose bits choose the players, and the printers
// turn digits into glyphs, differing in how they treat leading zeros and unused cells. SetUp puts
// the tables into the program data, and each test then calls start() before it uses the routines.
// Cells are two bytes apart, and many are filled with 0x55 first to show where a printer stops.
constexpr uint32_t score_tiles[4] = {0x60019E, 0x6001B0, 0x6001C2, 0x6001D4};
// A long of work RAM that the printing tests fill.
constexpr uint32_t bcd_scratch = 0x105000;

struct scores_test : print_test {
    // start() is left to the tests, so that one of them can add its own program data before it, as
    // the test of hex digits does.
    void SetUp() override
    {
        print_test::SetUp();
        put_bcd_powers(program);
        // The score address table and amounts 1-3: 10, 1,000 and 00,999,999.
        for (uint32_t player = 0; player < 4; ++player)
            put_long(program, 0x0087B6 + 4 * player, player_score(player));
        const uint32_t amounts[3] = {0x00000010, 0x00001000, 0x00999999};
        for (uint32_t n = 1; n <= 3; ++n) {
            // The table points just past each amount, because the addition works from the last
            // byte backwards. Amount 1 is the long at 0x0A1004, and its entry at 0x009B92 holds
            // 0x0A1008.
            uint32_t end = 0x0A1000 + 8 * n;
            put_long(program, end - 4, amounts[n - 1]);
            put_long(program, 0x009B8E + 4 * n, end);
        }
    }
};

// The glyphs of a tall-font print: the code byte of the top cell of each column.
std::vector<uint8_t> tall_glyphs(uint32_t cell, uint32_t count)
{
    std::vector<uint8_t> glyphs;
    for (uint32_t k = 0; k < count; ++k)
        glyphs.push_back(code_at(cell + 2 * k));
    return glyphs;
}

} // namespace

TEST_F(scores_test, additions_stop_at_the_ceiling_and_raise_the_top_score)
{
    struct add_case {
        uint32_t score;
        uint8_t amount;
        uint32_t top_before;
        uint32_t expected;
        uint32_t top_after;
    };
    // A sum of ten million or more becomes 9,999,990, not the largest seven-digit number. So
    // 9,000,000 + 999,999 stays at 9,999,999, while 9,999,999 + 1,000 falls back to 9,999,990. The
    // second row needs a decimal carry: 4,990 + 10 is 0x5000, where a binary sum would give
    // 0x49A0.
    const add_case cases[] = {
        {0x00001234, 1, 0x00005000, 0x00001244, 0x00005000}, // below the top score
        {0x00004990, 1, 0x00004995, 0x00005000, 0x00005000}, // decimal carry, passes the top score
        {0x09000000, 3, 0, 0x09999999, 0x09999999},          // just below ten million
        {0x09999990, 1, 0, 0x09999990, 0x09999990},          // exactly ten million
        {0x09999999, 2, 0, 0x09999990, 0x09999990},          // beyond it
    };
    start();
    for (const add_case& c : cases) {
        SCOPED_TRACE(c.score);
        write_work_long(player_score(1), c.score);
        write_work_long(top_score, c.top_before);
        add_score_points(c.amount, 1);
        EXPECT_EQ(read_work_long(player_score(1)), c.expected);
        EXPECT_EQ(read_work_long(top_score), c.top_after);
    }
    write_work_long(player_score(1), 0x1234);
    // SetUp fills no entry for amount 0, so the score must come through without one.
    add_score_points(0, 1);
    EXPECT_EQ(read_work_long(player_score(1)), 0x1234u) << "amount 0 adds nothing";
}

TEST_F(scores_test, job_4_adds_only_during_a_game_to_the_players_of_its_high_nibble)
{
    start();
    // The low nibble is the number of the amount and the high nibble has one bit for each player.
    // No game is running yet, so even 0xF3, for all four, changes nothing.
    add_score_to_players(0xF3);
    for (uint32_t player = 0; player < 4; ++player)
        EXPECT_EQ(read_work_long(player_score(player)), 0u);
    EXPECT_EQ(read_work_long(top_score), 0u);
    EXPECT_EQ(code_at(score_tiles[0]), 0x00) << "nothing redrawn";

    write_work_byte(game_in_progress, 1);
    add_score_to_players(0xF2);
    // 0x51 gives 10 points to players 0 and 2, on top of the 1,000 that 0xF2 gave all four. That
    // makes 0x1010 for those two and 0x1000 for the others.
    add_score_to_players(0x51);
    const uint32_t expected[4] = {0x1010, 0x1000, 0x1010, 0x1000};
    for (uint32_t player = 0; player < 4; ++player) {
        EXPECT_EQ(read_work_long(player_score(player)), expected[player]) << player;
        // Redrawn: "^1010" or "^1000" right-aligned in seven cells.
        std::vector<uint8_t> shown = tall_glyphs(score_tiles[player], 7);
        // Glyph 16 is the blank of this font, and the prefix moves with the number to stay
        // directly before its first digit.
        std::vector<uint8_t> wanted = {16, 16, glyph_prefix, 1, 0, uint8_t(player % 2 ? 0 : 1), 0};
        EXPECT_EQ(shown, wanted) << player;
    }
    EXPECT_EQ(read_work_long(top_score), 0x1010u);
}

TEST_F(scores_test, job_5_clears_the_scores_of_its_bits)
{
    start();
    for (uint32_t player = 0; player < 4; ++player)
        write_work_long(player_score(player), 0x100 + player);
    write_work_long(top_score, 0x999);
    // Bits 0 and 2 clear players 0 and 2. The top score has bit 4 of its own, so it survives until
    // the call with 0x10.
    clear_scores_job(0x05);
    EXPECT_EQ(read_work_long(player_score(0)), 0u);
    EXPECT_EQ(read_work_long(player_score(1)), 0x101u);
    EXPECT_EQ(read_work_long(player_score(2)), 0u);
    EXPECT_EQ(read_work_long(player_score(3)), 0x103u);
    EXPECT_EQ(read_work_long(top_score), 0x999u);
    clear_scores_job(0x10);
    EXPECT_EQ(read_work_long(top_score), 0u);
}

TEST_F(scores_test, scores_with_prefix_stand_right_aligned_in_seven_cells)
{
    struct prefix_case {
        uint32_t score;
        std::vector<uint8_t> glyphs;
    };
    const prefix_case cases[] = {
        {0x00000000, {16, 16, 16, 16, 16, glyph_prefix, 0}},
        {0x00000005, {16, 16, 16, 16, 16, glyph_prefix, 5}},
        {0x00000050, {16, 16, 16, 16, glyph_prefix, 5, 0}},
        {0x00012345, {16, glyph_prefix, 1, 2, 3, 4, 5}},
        {0x00999999, {glyph_prefix, 9, 9, 9, 9, 9, 9}},
        {0x01234567, {glyph_prefix, 1, 2, 3, 4, 5, 6, 7}}, // a million or more: one cell further
        {0x91234567, {glyph_prefix, 1, 2, 3, 4, 5, 6, 7}}, // digit 7 never shows
    };
    start();
    for (const prefix_case& c : cases) {
        SCOPED_TRACE(c.score);
        // Nine cells cover the widest case: a score of a million takes eight, and the ninth must
        // still hold 0x55.
        fill_cells(0x600400, 9, 0x55, 0x55);
        write_work_long(player_score(1), c.score);
        print_score_with_prefix(0x600400, player_score(1));
        EXPECT_EQ(tall_glyphs(0x600400, uint32_t(c.glyphs.size())), c.glyphs);
        EXPECT_EQ(code_at(0x600400 + 2 * c.glyphs.size()), 0x55);
    }
}

TEST_F(scores_test, numbers_are_left_aligned_without_leading_zeros)
{
    start();
    fill_cells(0x600400, 4, 0x55, 0x55);
    print_two_digit_number(2, 7, 0x600400);
    EXPECT_EQ(code_at(0x600400), 7);
    // The colour goes into the top three bits of the attribute: 2 * 0x20 = 0x40, and further down
    // 5 gives 0xA0.
    EXPECT_EQ(attribute_at(0x600400), 0x40);
    EXPECT_EQ(code_at(0x600402), blank_tile);
    EXPECT_EQ(attribute_at(0x600402), 0x40);
    EXPECT_EQ(code_at(0x600404), 0x55);

    print_two_digit_number(2, 0, 0x600400);
    EXPECT_EQ(code_at(0x600400), 0) << "zero is one digit 0";
    EXPECT_EQ(code_at(0x600402), blank_tile);

    // The six-digit printer takes no colour. It uses this byte whole as its attribute.
    write_work_byte(number_attribute, 0x60);
    print_six_digit_number(1234, 0x600500);
    const uint8_t six[6] = {1, 2, 3, 4, blank_tile, blank_tile};
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(code_at(0x600500 + 2 * k), six[k]) << k;
        EXPECT_EQ(attribute_at(0x600500 + 2 * k), 0x60) << k;
    }

    print_three_digit_number(1, 65535, 0x600600);
    EXPECT_EQ(code_at(0x600600), 5) << "the last three digits";
    EXPECT_EQ(code_at(0x600602), 3);
    EXPECT_EQ(code_at(0x600604), 5);

    // The returned address follows the last digit printed, not the three-digit field: 40 takes two
    // cells, so 0x600700 + 4.
    EXPECT_EQ(print_three_digits_at(5, 40, 0x600700), 0x600704u);
    EXPECT_EQ(code_at(0x600700), 4);
    EXPECT_EQ(code_at(0x600702), 0);
    EXPECT_EQ(attribute_at(0x600700), 0xA0);

    value_to_decimal_digits(65535);
    EXPECT_EQ(*cell(cell_decimal_digits), 0x065535u);
    // No number is passed, because this prints the digits that the conversion above left in the
    // register cell. 065535 loses its leading zero, so five cells make 0x0A bytes.
    EXPECT_EQ(print_decimal_digits(6, 0, 0x600800), 0x60080Au);
}

TEST_F(scores_test, tall_and_big_digit_printers)
{
    start();
    print_two_digit_number_tall(3, 9, 0x600400);
    EXPECT_EQ(code_at(0x600400), 9);
    EXPECT_EQ(attribute_at(0x600400), 0x61);
    // The plain printer blanks the unused second cell, but this one leaves it as it was.
    EXPECT_EQ(code_at(0x600402), 0x00) << "nothing after the one digit";

    fill_cells(0x600500, 12, 0x55, 0x55);
    // 0x80 bytes further on is the next screen row, which the lower halves of the big digits use.
    fill_cells(0x600580, 12, 0x55, 0x55);
    print_big_number_with_comma(1, 65535, 0x600500);
    // A digit is two columns wide and the comma one, so 65,535 takes 4 + 1 + 6 = 11.
    const uint8_t glyph_columns[11] = {6, 6, 5, 5, 47, 5, 5, 3, 3, 5, 5};
    for (uint32_t k = 0; k < 11; ++k)
        EXPECT_EQ(code_at(0x600500 + 2 * k), glyph_columns[k]) << k;
    EXPECT_EQ(code_at(0x600516), 0x55) << "eleven columns";

    // The cells are not refilled, so the old 65,535 is still there. The shorter number has to
    // blank the five columns left over, in both rows.
    print_big_number_with_comma(1, 999, 0x600500);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(code_at(0x600500 + 2 * k), 9) << k;
    for (uint32_t k = 6; k < 11; ++k) {
        EXPECT_EQ(code_at(0x600500 + 2 * k), blank_tile) << "no comma " << k;
        EXPECT_EQ(code_at(0x600580 + 2 * k), blank_tile) << k;
    }

    print_two_big_digits(0, 0, 0x600600);
    EXPECT_EQ(code_at(0x600600), 0);
    EXPECT_EQ(code_at(0x600604), blank_tile);
}

TEST_F(scores_test, bcd_printers_blank_their_leading_zeros)
{
    start();
    write_work_long(first_extend_score, 0x00012300);
    // Of the digits 00012300, the second to the sixth are printed, giving two blanks and 123. The
    // last two are not printed as digits: one fixed tile, 0x7F, closes the field.
    print_bcd_amount_in_tiles(0x600400, first_extend_score);
    EXPECT_EQ(code_at(0x600400), 0x00) << "the first cell is left alone";
    const uint8_t amount[5] = {blank_tile, blank_tile, 1, 2, 3};
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(code_at(0x600402 + 2 * k), amount[k]) << k;
    EXPECT_EQ(attribute_at(0x60040C), 0x01);
    EXPECT_EQ(code_at(0x60040C), 0x7F);

    write_work_long(bcd_scratch, 0x00000000);
    // Three bytes make six cells, so the address grows by 0x0C whatever is blanked. A zero leaves
    // all six blank here, where the two-digit printer shows a 0.
    EXPECT_EQ(print_bcd_bytes(0x20, 0x600500, bcd_scratch), 0x60050Cu);
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(code_at(0x600500 + 2 * k), blank_tile) << k;
        EXPECT_EQ(attribute_at(0x600500 + 2 * k), 0x20) << k;
    }
    write_work_long(bcd_scratch, 0x00305000);
    print_bcd_bytes(0x20, 0x600500, bcd_scratch);
    // Blanking ends at the first digit that is not zero, so the zeros after 3 and 5 are printed.
    const uint8_t bytes[6] = {blank_tile, blank_tile, 3, 0, 5, 0};
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(code_at(0x600500 + 2 * k), bytes[k]) << k;
}

TEST_F(scores_test, big_scores_put_commas_after_millions_and_thousands)
{
    start();
    write_work_long(bcd_scratch, 0x01234567);
    // The score is passed by the address just past it, hence the + 4. With two columns for the
    // prefix, 14 for seven digits and one for each comma, the line takes 18.
    print_big_score_with_prefix(2, 0x600400, bcd_scratch + 4);
    // ^ 1 , 2 3 4 , 5 6 7: glyph columns.
    const uint8_t columns[] = {46, 46, 1, 1, 47, 2, 2, 3, 3, 4, 4, 47, 5, 5, 6, 6, 7, 7};
    for (uint32_t k = 0; k < sizeof columns; ++k)
        EXPECT_EQ(code_at(0x600400 + 2 * k), columns[k]) << k;
    EXPECT_EQ(attribute_at(0x600400), 0x41);

    write_work_long(bcd_scratch, 0);
    print_big_score_with_prefix(2, 0x600500, bcd_scratch + 4);
    EXPECT_EQ(code_at(0x600500), 46);
    EXPECT_EQ(code_at(0x600504), 0) << "zero prints glyph 0 after the prefix";
}

TEST_F(scores_test, hex_digits_and_initials)
{
    put_long(program, 0x0A2000, 0x600400);
    // The codes 3 and 4 pick D and E from the letter table filled below.
    put_bytes(program, 0x0A2010, {0x01, 0x03, 0x04, 0x05});
    for (uint32_t code = 0; code < 8; ++code)
        put_bytes(program, 0x00AA7C + code, {uint8_t('A' + code)});
    start();
    // The second argument points at a long that holds the screen cell, and the result is the
    // address after that long.
    EXPECT_EQ(print_hex_word(0xA1F0, 0x0A2000), 0x0A2004u);
    // Letters follow a gap after 9: A is 10 + 7 = 0x11 and F is 15 + 7 = 0x16, the same as their
    // ASCII codes minus 0x30.
    const uint8_t hex[4] = {0x11, 0x01, 0x16, 0x00};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(code_at(0x600400 + 2 * k), hex[k]) << k;
        EXPECT_EQ(attribute_at(0x600400 + 2 * k), 0) << k;
    }
    // The low nibble alone counts, so 0x3C prints C as 0x13. The result is the cell to the left,
    // ready for the next higher digit.
    EXPECT_EQ(put_hex_digit(0x20, 0x3C, 0x600500), 0x6004FEu);
    EXPECT_EQ(code_at(0x600500), 0x13);

    // The cursor letter blinks with bit 1 of the frame counter.
    write_work_byte(vblank_count_low, 0x00);
    draw_initials_entry(0x0A2010, 0x600600);
    EXPECT_EQ(code_at(0x600600), 'D' - 0x30);
    EXPECT_EQ(code_at(0x600604), 'E' - 0x30);
    EXPECT_EQ(attribute_at(0x600600), 0x61) << "colour 3, big font";
    write_work_byte(vblank_count_low, 0x02);
    draw_initials_entry(0x0A2010, 0x600600);
    EXPECT_EQ(code_at(0x600604), 16) << "the cursor's letter is blank";
    EXPECT_EQ(read_work_byte(initials_text_buffer + 3), '?');
}
