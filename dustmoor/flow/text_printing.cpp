// The printing layer of the texts. Every cell goes to tile RAM through the
// bus, attribute and code as two byte writes; program data is read through
// the runtime's accessors, so a text without its end mark runs on through the
// data that follows it, as on the board.
#include "dustmoor/flow/text_printing.h"

#include "dustmoor/memory/register_cells.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

// Draws and erases text by walking records in program data and writing tilemap cells. Glyph texts
// share a current colour, size flag and tile address in register cells: a printer sets them, and
// every glyph starts where the last one ended. Plain texts use none of that state; their attribute
// comes from the record and a callback decides what is written. In both kinds '/' leads to another
// record with its own address and '?' ends the text. A size byte stands only in the header of a
// first record, so later records keep that size and font table.
constexpr uint8_t bracket = '[';
constexpr uint8_t bracket_code = 0xED;
// A row holds 64 cells of two bytes, so adding this to an address gives the cell below it.
constexpr uint32_t row_bytes = 128;

uint8_t current_colour() { return uint8_t(*cell(cell_text_colour)); }
uint8_t current_size() { return uint8_t(*cell(cell_text_size)); }

// The characters of one font text record from `text` at `address`: returns
// the address of the character that ended it ('/' or '?').
uint32_t draw_glyph_characters(uint32_t table, uint32_t text, uint32_t address)
{
    *cell(cell_text_address) = address;
    for (;; ++text) {
        uint8_t character = program_byte(text);
        if (character == text_end || character == record_end)
            return text;
        // draw_glyph stores the next address in cell_text_address itself, so the loop only has to
        // read it back for the following character.
        draw_glyph(current_size(), glyph_of(character), *cell(cell_text_address), table);
    }
}

// Walks the characters as draw_glyph_characters does, but erase_glyph only returns the next
// address, so this loop must store it. The size flag has to be set before the call.
uint32_t erase_glyph_characters(uint32_t text, uint32_t address)
{
    *cell(cell_text_address) = address;
    for (;; ++text) {
        uint8_t character = program_byte(text);
        if (character == text_end || character == record_end)
            return text;
        *cell(cell_text_address) = erase_glyph(current_size(), *cell(cell_text_address));
    }
}

// Any size other than zero selects the second entry, the big font, which agrees with the test in
// draw_glyph.
uint32_t font_table(uint8_t size) { return program_table_element(font_table_0090e4, size ? 1 : 0); }

} // namespace

void write_cell(uint32_t address, uint8_t attribute, uint8_t code)
{
    bus_write_byte(address, attribute);
    bus_write_byte(address + 1, code);
}

void set_text_colour(uint8_t colour) { *cell(cell_text_colour) = colour; }
void set_text_size(uint8_t size) { *cell(cell_text_size) = size; }
uint32_t text_address() { return *cell(cell_text_address); }

// Returns the address of the next cell, so calls can be chained to fill a row from left to right.
uint32_t put_tile(uint8_t code, uint32_t address)
{
    write_cell(address, 0, code);
    return address + 2;
}

// Storing the next address is what lets a text continue glyph by glyph, and what makes
// text_address() give the place after the last one. The table must belong to the size: entries are
// four bytes in the tall font and eight in the big one.
uint32_t draw_glyph(uint8_t size_flag, uint8_t glyph, uint32_t address, uint32_t table)
{
    uint32_t next = size_flag == 0 ? draw_tall_glyph_in_colour(current_colour(), glyph, address, table)
                                   : draw_big_glyph(current_colour(), glyph, address, table);
    *cell(cell_text_address) = next;
    return next;
}

uint32_t draw_tall_glyph_in_colour(uint8_t colour, uint8_t glyph, uint32_t address, uint32_t table)
{
    // The gap must be caught before the table is indexed: as a glyph number, 254 would read 1016
    // bytes into the table.
    if (glyph == glyph_gap)
        return address;
    // An entry holds attribute and code of the upper cell, then of the lower one. Glyph 3 of the
    // table at 0x0090EC is read at 0x0090F8. The colour is ORed in, so it can only add bits to the
    // attribute from the table.
    uint32_t entry = table + 4u * glyph;
    write_cell(address + row_bytes, uint8_t(program_byte(entry + 2) | colour), program_byte(entry + 3));
    write_cell(address, uint8_t(program_byte(entry) | colour), program_byte(entry + 1));
    return address + 2;
}

uint32_t draw_big_glyph(uint8_t colour, uint8_t glyph, uint32_t address, uint32_t table)
{
    if (glyph == glyph_gap)
        return address;
    // The comma is number 252, not a table index, so it is replaced by glyph 47 here. It moves on
    // one column instead of two.
    if (glyph == glyph_comma) {
        // The narrow comma: the left column of big glyph 47.
        uint32_t entry = table + 8u * 47;
        write_cell(address + row_bytes, uint8_t(program_byte(entry + 2) | colour), program_byte(entry + 3));
        write_cell(address, uint8_t(program_byte(entry) | colour), program_byte(entry + 1));
        return address + 2;
    }
    // Bytes 0-3 are the left column, upper cell first, and bytes 4-7 the right column.
    uint32_t entry = table + 8u * glyph;
    write_cell(address + row_bytes, uint8_t(program_byte(entry + 2) | colour), program_byte(entry + 3));
    write_cell(address, uint8_t(program_byte(entry) | colour), program_byte(entry + 1));
    write_cell(address + row_bytes + 2, uint8_t(program_byte(entry + 6) | colour), program_byte(entry + 7));
    write_cell(address + 2, uint8_t(program_byte(entry + 4) | colour), program_byte(entry + 5));
    return address + 4;
}

// The caller must have set the size flag to match the table, because these records carry only an
// address and a colour. The colour is set anew for each record.
void print_font_text_records(uint32_t table, uint32_t records)
{
    for (;;) {
        uint32_t address = m68k_read_long(records);
        // Only three bits of the colour byte count; 5 becomes 0xA0, leaving bits 0-4 to the
        // attribute of the glyph.
        set_text_colour(uint8_t((program_byte(records + 4) & 7) << 5));
        uint32_t end = draw_glyph_characters(table, records + 5, address);
        if (program_byte(end) == text_end)
            return;
        records = end + 1;
    }
}

// 0x006F9E
void print_font_text(uint32_t text)
{
    // The header of this format is a long address, a colour byte and a size byte, so the
    // characters start at offset 6. In the records that may follow they start at offset 5.
    uint32_t address = m68k_read_long(text);
    set_text_colour(uint8_t((program_byte(text + 4) & 7) << 5));
    uint8_t size = uint8_t(program_byte(text + 5) & 1);
    set_text_size(size);
    uint32_t table = font_table(size);
    uint32_t end = draw_glyph_characters(table, text + 6, address);
    if (program_byte(end) == record_end)
        print_font_text_records(table, end + 1);
}

// The text begins directly with colour and size, and the caller gives the place. Only the first
// record moves with tile_address; records after a '/' go to the addresses they hold.
void print_font_text_at(uint32_t text, uint32_t tile_address)
{
    set_text_colour(uint8_t((program_byte(text) & 7) << 5));
    uint8_t size = uint8_t(program_byte(text + 1) & 1);
    set_text_size(size);
    uint32_t table = font_table(size);
    uint32_t end = draw_glyph_characters(table, text + 2, tile_address);
    if (program_byte(end) == record_end)
        print_font_text_records(table, end + 1);
}

// The text has no header at all, so colour and size come from the caller. Later records bring
// their own colour but keep this size.
void print_font_text_chars(uint8_t colour, uint8_t size, uint32_t text, uint32_t tile_address)
{
    set_text_colour(uint8_t((colour & 7) << 5));
    set_text_size(size);
    uint32_t table = font_table(size);
    uint32_t end = draw_glyph_characters(table, text, tile_address);
    if (program_byte(end) == record_end)
        print_font_text_records(table, end + 1);
}

// Blanks two rows of one column for the tall size and of two columns for the big one, with
// attribute 0. The shared tile address is left to the caller.
uint32_t erase_glyph(uint8_t size_flag, uint32_t address)
{
    write_cell(address, 0, blank_tile);
    write_cell(address + row_bytes, 0, blank_tile);
    if (size_flag == 0)
        return address + 2;
    write_cell(address + 2, 0, blank_tile);
    write_cell(address + row_bytes + 2, 0, blank_tile);
    return address + 4;
}

void erase_font_text_records(uint32_t records)
{
    for (;;) {
        // The characters start at offset 5 because the colour byte at offset 4 is skipped; erasing
        // does not need it.
        uint32_t end = erase_glyph_characters(records + 5, m68k_read_long(records));
        if (program_byte(end) == text_end)
            return;
        records = end + 1;
    }
}

void erase_font_text_chars(uint32_t tile_address, uint32_t text)
{
    uint32_t end = erase_glyph_characters(text, tile_address);
    if (program_byte(end) == record_end)
        erase_font_text_records(end + 1);
}

void erase_font_text(uint32_t text)
{
    uint32_t address = m68k_read_long(text);
    // The flag is stored because erase_glyph_characters reads it for every character, and it stays
    // set after the text is erased.
    set_text_size(uint8_t(program_byte(text + 5) & 1));
    uint32_t end = erase_glyph_characters(text + 6, address);
    if (program_byte(end) == record_end)
        erase_font_text_records(end + 1);
}

// The bracket would come out as code 0x2B by the usual subtraction. Instead it takes code 0xED
// with bit 0 of the attribute set.
void write_plain_character(uint32_t address, uint8_t attribute, uint8_t character)
{
    if (character == bracket)
        write_cell(address, uint8_t(attribute | 0x01), bracket_code);
    else
        write_cell(address, attribute, glyph_of(character));
}

uint32_t walk_text_records(uint32_t records, text_cell_writer write)
{
    for (;;) {
        uint32_t address = m68k_read_long(records);
        uint8_t attribute = program_byte(records + 4);
        uint32_t text = records + 5;
        // The address moves on one cell for every character whatever the writer does, so the same
        // text walked with the erasing writer meets the cells it was printed to.
        for (;; ++text, address += 2) {
            uint8_t character = program_byte(text);
            // The end mark takes up no cell, so the result is the cell after the last character of
            // the last record.
            if (character == text_end)
                return address;
            if (character == record_end)
                break;
            write(address, attribute, character);
        }
        records = text + 1;
    }
}

void erase_plain_character(uint32_t address, uint8_t attribute, uint8_t /*character*/)
{
    write_cell(address, attribute, blank_tile);
}

uint32_t print_text_records(uint32_t records) { return walk_text_records(records, write_plain_character); }

// Bit 7 erases the text of the low seven bits, so 0x83 blanks text 3. Erased cells keep the
// attribute of their record.
void print_rom_test_text(uint8_t n)
{
    if (!(n & 0x80))
        print_text_records(program_table_element(rom_test_texts, n));
    else
        walk_text_records(program_table_element(rom_test_texts, n & 0x7Fu), erase_plain_character);
}

// The list is made of pairs of attribute and code. Code 255 ends it and 254 starts a new row;
// their attribute bytes are ignored, and tiles with these two numbers cannot be drawn from a list.
void draw_tile_list(uint32_t tile_address, uint32_t list)
{
    uint32_t row_start = tile_address;
    uint32_t address = tile_address;
    for (;; list += 2) {
        uint8_t attribute = program_byte(list);
        uint8_t code = program_byte(list + 1);
        if (code == 255)
            return;
        if (code == 254) {
            // A new row starts below the first column however many cells the last one had: a list
            // at 0x60011C goes on at 0x60019C.
            row_start += row_bytes;
            address = row_start;
            continue;
        }
        write_cell(address, attribute, code);
        address += 2;
    }
}

void draw_panel_tile_list(uint32_t tile_address, uint32_t list) { draw_tile_list(tile_address, list); }

uint32_t draw_giant_glyph(uint8_t colour, uint8_t glyph, uint32_t address)
{
    // Unlike the gap in the smaller fonts, this one still moves on the full width of a glyph.
    if (glyph == glyph_gap)
        return address + 4;
    // One attribute serves all eight cells. With colour 0x40, digits get 0x5F, other glyphs 0x5E
    // and the blank 0x40.
    uint8_t attribute = glyph == glyph_blank ? colour : glyph <= 9 ? uint8_t(colour + 0x1F) : uint8_t(colour + 0x1E);
    // The eight codes run down the left column, then down the right one, so the third cell of the
    // right column takes byte 6.
    uint32_t entry = giant_glyph_table + 8u * glyph;
    for (uint32_t column = 0; column < 2; ++column)
        for (uint32_t row = 0; row < 4; ++row)
            write_cell(address + 2 * column + row_bytes * row, attribute, program_byte(entry + 4 * column + row));
    return address + 4;
}

uint32_t erase_giant_glyph(uint32_t address)
{
    for (uint32_t column = 0; column < 2; ++column)
        for (uint32_t row = 0; row < 4; ++row)
            write_cell(address + 2 * column + row_bytes * row, 0, blank_tile);
    return address + 4;
}
