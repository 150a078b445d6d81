// The printing layer: the glyph fonts with their control characters, the
// plain font, the erase forms and the tile lists.
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

using text_printing_test = print_test;

// The two cells of a tall glyph.
void expect_tall(uint32_t cell, uint8_t colour, uint8_t glyph)
{
    // Colours come in as multiples of 0x20, which leaves the low bits free to number the cells: 1
    // for the upper, 2 for the lower.
    EXPECT_EQ(attribute_at(cell), 0x01 | colour) << std::hex << cell;
    EXPECT_EQ(code_at(cell), glyph) << std::hex << cell;
    EXPECT_EQ(attribute_at(cell + 128), 0x02 | colour) << std::hex << cell;
    EXPECT_EQ(code_at(cell + 128), uint8_t(glyph + 0x80)) << std::hex << cell;
}

// The four cells of a big glyph.
void expect_big(uint32_t cell, uint8_t colour, uint8_t glyph)
{
    // The order is down the left column and then down the right, because the attributes count 1 to
    // 4 that way while all four cells share one code.
    const uint32_t cells[4] = {cell, cell + 128, cell + 2, cell + 130};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(attribute_at(cells[k]), (k + 1) | colour) << std::hex << cells[k];
        EXPECT_EQ(code_at(cells[k]), glyph) << std::hex << cells[k];
    }
}

void expect_blank(uint32_t cell)
{
    EXPECT_EQ(attribute_at(cell), 0) << std::hex << cell;
    EXPECT_EQ(code_at(cell), blank_tile) << std::hex << cell;
}

} // namespace

TEST_F(text_printing_test, font_text_records_follow_slash_and_skip_the_gap_character)
{
    // A record's colour ends up in the attribute's top three bits: 3 gives 0x60, and 0x0A keeps
    // only 2 and gives 0x40. '/' leads on to another record with its own address and colour; '?'
    // ends the text.
    put_record_bytes(program, 0x0A0000,
                     {font_record(0x600400, 0x03, "AB.C/"), font_record(0x600500, 0x0A, "[?")});
    start();
    print_font_text_records(tall_glyph_table, 0x0A0000);
    expect_tall(0x600400, 0x60, 'A' - 0x30);
    expect_tall(0x600402, 0x60, 'B' - 0x30);
    expect_tall(0x600404, 0x60, 'C' - 0x30); // the '.' takes no cell
    EXPECT_EQ(code_at(0x600406), 0x00);
    // Only the colour byte's low three bits count; '[' is glyph 43 here.
    expect_tall(0x600500, 0x40, 43);
    EXPECT_EQ(text_address(), 0x600502u);
}

TEST_F(text_printing_test, a_text_that_starts_with_its_end_writes_nothing)
{
    put_text(program, 0x0A0000, "?");
    start();
    fill_cells(0x600600, 4, 0x77, 0x77);
    print_font_text_chars(2, 0, 0x0A0000, 0x600600);
    print_font_text_chars(2, 1, 0x0A0000, 0x600600);
    EXPECT_EQ(attribute_at(0x600600), 0x77);
    EXPECT_EQ(code_at(0x600600), 0x77);
    // The start address is stored although no glyph is drawn.
    EXPECT_EQ(text_address(), 0x600600u);
}

TEST_F(text_printing_test, big_font_comma_takes_one_cell_and_gap_none)
{
    put_text(program, 0x0A0000, "1,2.3?");
    start();
    print_font_text_chars(1, 1, 0x0A0000, 0x600600);
    expect_big(0x600600, 0x20, 1);
    // The narrow comma: the left column of big glyph 47.
    EXPECT_EQ(attribute_at(0x600604), 0x21);
    // ',' is 0x2C, below the 0x30 that digits and letters count from, so 47 has to come from a
    // case of its own.
    EXPECT_EQ(code_at(0x600604), 47);
    EXPECT_EQ(attribute_at(0x600684), 0x22);
    EXPECT_EQ(code_at(0x600684), 47);
    // The columns add up as 2 for '1', 1 for ',', 2 for '2', 0 for '.' and 2 for '3': 7 columns of
    // 2 bytes, from 0x600600 to 0x60060E.
    expect_big(0x600606, 0x20, 2);
    expect_big(0x60060A, 0x20, 3);
    EXPECT_EQ(text_address(), 0x60060Eu);
}

TEST_F(text_printing_test, a_size_header_holds_for_the_records_after_its_slash)
{
    // The size byte 1 stands once, between the first header and its characters. The second record
    // has none: its '2' follows the colour directly and must be drawn, not taken as a size.
    put_record_bytes(program, 0x0A0000,
                     {font_record(0x600700, 0x02, ""), {0x01}, {'1', '/'}, font_record(0x600800, 0x05, "2?")});
    start();
    print_font_text(0x0A0000);
    expect_big(0x600700, 0x40, 1);
    expect_big(0x600800, 0xA0, 2);
}

TEST_F(text_printing_test, font_text_at_reads_colour_and_size_before_its_characters)
{
    put_bytes(program, 0x0A0000, {0x06, 0x00, 'Z', '?'});
    start();
    print_font_text_at(0x0A0000, 0x600900);
    expect_tall(0x600900, 0xC0, 'Z' - 0x30);
    EXPECT_EQ(code_at(0x600902), 0x00);
}

TEST_F(text_printing_test, plain_records_print_the_bracket_as_tile_1ed)
{
    // Here the attribute byte reaches the cell unshifted, unlike the glyph fonts' colour. '['
    // needs tile 0x1ED, whose ninth bit lands in the attribute's bit 0, so 0x20 becomes 0x21
    // beside code 0xED.
    put_record_bytes(program, 0x0A0000, {font_record(0x600900, 0x20, "A[/"), font_record(0x600A00, 0x40, "B?")});
    put_long(program, 0x009C0A + 4 * 2, 0x0A0000);
    start();
    print_rom_test_text(2);
    EXPECT_EQ(attribute_at(0x600900), 0x20);
    EXPECT_EQ(code_at(0x600900), 0x11);
    EXPECT_EQ(attribute_at(0x600902), 0x21);
    EXPECT_EQ(code_at(0x600902), 0xED);
    EXPECT_EQ(attribute_at(0x600A00), 0x40);
    EXPECT_EQ(code_at(0x600A00), 0x12);

    // Bit 7 erases: every character's cell, the bracket's too, keeps the
    // record's attribute with the blank tile.
    print_rom_test_text(0x82);
    // 0x82 is text 2 with bit 7 set. The bracket's cell goes from 0x21 back to 0x20, since its
    // extra tile bit goes with the tile.
    for (uint32_t cell : {0x600900u, 0x600902u}) {
        EXPECT_EQ(attribute_at(cell), 0x20);
        EXPECT_EQ(code_at(cell), blank_tile);
    }
    EXPECT_EQ(attribute_at(0x600A00), 0x40);
    EXPECT_EQ(code_at(0x600A00), blank_tile);
    EXPECT_EQ(code_at(0x600904), 0x00);
}

// Every erase form blanks the cells that its size covers, one glyph a
// character, '.' and ',' included.
TEST_F(text_printing_test, erase_forms_blank_one_glyph_a_character)
{
    put_record_bytes(program, 0x0A0000, {font_record(0x600C00, 0x07, "A.,B?")}); // records
    put_text(program, 0x0A0100, "A.,B?");                                       // characters
    put_record_bytes(program, 0x0A0200, {font_record(0x600C00, 0x07, ""), {0x01}, {'A', '.', ',', 'B', '?'}});
    struct erase_case {
        const char* name;
        uint8_t size;
        void (*erase)();
        uint32_t cells; // columns blanked
    };
    // Printing this text big would take 2 + 0 + 1 + 2 = 5 columns; erasing takes two for each of
    // the four characters, so 8.
    const erase_case cases[] = {
        {"records, tall", 0, [] { erase_font_text_records(0x0A0000); }, 4},
        {"records, big", 1, [] { erase_font_text_records(0x0A0000); }, 8},
        {"characters, tall", 0, [] { erase_font_text_chars(0x600C00, 0x0A0100); }, 4},
        {"characters, big", 1, [] { erase_font_text_chars(0x600C00, 0x0A0100); }, 8},
        {"text with its size byte", 0, [] { erase_font_text(0x0A0200); }, 8},
    };
    start();
    for (const erase_case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_cells(0x600C00, 16, 0x55, 0x55);
        fill_cells(0x600C80, 16, 0x55, 0x55);
        // The last case sets size 0 and still expects 8 columns, because the size byte 1 in its
        // text replaces the size set here.
        set_text_size(c.size);
        c.erase();
        for (uint32_t k = 0; k < c.cells; ++k) {
            expect_blank(0x600C00 + 2 * k);
            expect_blank(0x600C80 + 2 * k);
        }
        EXPECT_EQ(code_at(0x600C00 + 2 * c.cells), 0x55);
        EXPECT_EQ(code_at(0x600C80 + 2 * c.cells), 0x55);
    }
}

TEST_F(text_printing_test, tile_lists_go_down_a_row_at_254_and_end_at_255)
{
    // Each pair is attribute, then code, and the code byte decides: 0xFE draws nothing and returns
    // to the first column one row down. Two of them lead from 0x600D00 to 0x600E00, 256 bytes on.
    put_bytes(program, 0x0A0000, {0x20, 0x31, 0x21, 0x32, 0x00, 0xFE, 0x00, 0xFE, 0x22, 0x33, 0x00, 0xFF});
    put_bytes(program, 0x0A0020, {0x20, 0xFF});
    start();
    fill_cells(0x600D80, 4, 0x55, 0x55);
    draw_tile_list(0x600D00, 0x0A0000);
    EXPECT_EQ(attribute_at(0x600D00), 0x20);
    EXPECT_EQ(code_at(0x600D00), 0x31);
    EXPECT_EQ(attribute_at(0x600D02), 0x21);
    EXPECT_EQ(code_at(0x600D02), 0x32);
    EXPECT_EQ(code_at(0x600D80), 0x55) << "the row between stays";
    EXPECT_EQ(attribute_at(0x600E00), 0x22);
    EXPECT_EQ(code_at(0x600E00), 0x33);
    EXPECT_EQ(code_at(0x600E02), 0x00);

    // This row still holds 0x55 from the fill above, so a tile drawn from the pair 0x20, 0xFF
    // would show.
    draw_panel_tile_list(0x600D80, 0x0A0020);
    EXPECT_EQ(attribute_at(0x600D80), 0x55) << "a list that starts with 255 writes nothing";
}

TEST_F(text_printing_test, giant_glyphs_take_their_attribute_by_glyph_kind)
{
    start();
    struct giant_case {
        uint8_t glyph;
        uint8_t attribute;
    };
    const giant_case cases[] = {{5, 0x40 + 0x1F}, {16, 0x40}, {'A' - 0x30, 0x40 + 0x1E}};
    for (const giant_case& c : cases) {
        SCOPED_TRACE(int(c.glyph));
        EXPECT_EQ(draw_giant_glyph(0x40, c.glyph, 0x600200), 0x600204u);
        for (uint32_t column = 0; column < 2; ++column)
            for (uint32_t row = 0; row < 4; ++row) {
                uint32_t cell = 0x600200 + 2 * column + 128 * row;
                EXPECT_EQ(attribute_at(cell), c.attribute);
                EXPECT_EQ(code_at(cell), 0x40 + 4 * column + row);
            }
    }
    // 0x600300 is also the third row of the giant glyph at 0x600200, so these marks overwrite part
    // of it. The '.' has to be checked before the erase below, which blanks the same cells.
    fill_cells(0x600300, 2, 0x55, 0x55);
    // At this size '.' moves on by the full two columns, where the big font's gap stays put.
    EXPECT_EQ(draw_giant_glyph(0x40, glyph_gap, 0x600300), 0x600304u);
    EXPECT_EQ(code_at(0x600300), 0x55) << "'.' writes nothing";
    EXPECT_EQ(erase_giant_glyph(0x600200), 0x600204u);
    for (uint32_t row = 0; row < 4; ++row) {
        expect_blank(0x600200 + 128 * row);
        expect_blank(0x600202 + 128 * row);
    }
}

TEST_F(text_printing_test, put_tile_and_draw_glyph_advance_the_tile_address)
{
    start();
    EXPECT_EQ(put_tile(0x5E, 0x600010), 0x600012u);
    EXPECT_EQ(attribute_at(0x600010), 0);
    EXPECT_EQ(code_at(0x600010), 0x5E);
    set_text_colour(0x20);
    EXPECT_EQ(draw_glyph(0, 3, 0x600020, tall_glyph_table), 0x600022u);
    EXPECT_EQ(text_address(), 0x600022u);
    EXPECT_EQ(draw_glyph(1, 3, 0x600030, big_glyph_table), 0x600034u);
    // The gap leaves the address at 0x600040 but still stores it; otherwise text_address() would
    // keep 0x600034 from the glyph before.
    EXPECT_EQ(draw_glyph(1, glyph_gap, 0x600040, big_glyph_table), 0x600040u);
    EXPECT_EQ(text_address(), 0x600040u);
}
