// Numbers and scores. Scores are packed BCD longs (eight digits, digit 7 in
// the first byte's high nibble); plain values are turned into six decimal
// digits by adding BCD powers of two from the program's table.
#include "dustmoor/flow/scores.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

// Keeps the scores as packed BCD on the bus and draws numbers in plain, tall and big characters.
// Plain values take two steps: value_to_decimal_digits fills one shared digit cell, and the
// printers then read it through decimal_digit, so a second conversion in between would replace the
// digits. Scores skip that cell, as their nibbles already are the digits. Points arrive through
// add_score_to_players, which hands each marked player to add_score_points; that adds, caps,
// raises the top score and redraws.
constexpr uint32_t score_address_table = 0x0087B6;
constexpr uint32_t bcd_power_table_008bbe = 0x008BBE;
constexpr uint32_t player_score_tiles[4] = {0x60019E, 0x6001B0, 0x6001C2, 0x6001D4};

// One byte of a BCD addition with decimal adjust, the carry in and out.
uint8_t add_bcd_byte(uint8_t a, uint8_t b, bool* carry)
{
    // Works for valid BCD digits. 0x58 + 0x67: the low digits give 15, adjusted to 0x15; the high
    // ones bring 0xC5, which is above 0x99, so carry is set and adding 0x60 leaves 0x25, for 125.
    uint32_t sum = (a & 0x0Fu) + (b & 0x0Fu) + (*carry ? 1u : 0u);
    if (sum > 9)
        sum += 6;
    sum += (a & 0xF0u) + (b & 0xF0u);
    *carry = sum > 0x99;
    if (*carry)
        sum += 0x60;
    return uint8_t(sum);
}

uint32_t read_bus_long(uint32_t address)
{
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k)
        value = (value << 8) | bus_read_byte(address + k);
    return value;
}

void write_bus_long(uint32_t address, uint32_t value)
{
    for (uint32_t k = 0; k < 4; ++k)
        bus_write_byte(address + k, uint8_t(value >> (24 - 8 * k)));
}

// Digit 0 is the lowest nibble, the reverse of decimal_digit, where index 0 is the highest digit.
uint8_t bcd_digit(uint32_t value, uint32_t digit) { return uint8_t((value >> (4 * digit)) & 0x0F); }

void blank_cells(uint32_t count, uint8_t attribute, uint32_t tile_address)
{
    for (uint32_t k = 0; k < count; ++k)
        write_cell(tile_address + 2 * k, attribute, blank_tile);
}

// Clears two rows, since the row below lies 128 bytes further on.
void blank_block(uint32_t columns, uint32_t tile_address)
{
    for (uint32_t row = 0; row < 2; ++row)
        blank_cells(columns, 0, tile_address + 128 * row);
}

// The last `count` digits of the buffer in big glyphs, leading zeros skipped,
// glyph 0 when all are zero; a comma after the digit at `comma_after` (an index
// of the buffer) when a digit has been drawn by then.
uint32_t print_big_digits(uint8_t colour, uint32_t count, uint32_t comma_after, uint32_t address)
{
    bool started = false;
    for (uint32_t i = 6 - count; i < 6; ++i) {
        uint8_t digit = decimal_digit(i);
        if (digit != 0)
            started = true;
        if (started)
            address = draw_big_glyph(colour, digit, address, big_glyph_table);
        // An index of 6 is never reached and so means no comma. With 2, the buffer 012345 prints
        // as 12,345, while 000045 prints as 45 because no digit has been drawn by index 2.
        if (started && i == comma_after)
            address = draw_big_glyph(colour, glyph_comma, address, big_glyph_table);
    }
    if (!started)
        address = draw_big_glyph(colour, 0, address, big_glyph_table);
    return address;
}

} // namespace

void add_score_points(uint8_t amount, uint8_t player)
{
    if (amount == 0)
        return;
    // The table entry points just past a four-byte BCD amount, hence the minus 4 below. The loop
    // runs from the last byte to the first so that the carry moves towards the higher digits.
    uint32_t amount_end = program_table_element(score_points_bcd_amounts, amount);
    uint32_t score = m68k_read_long(score_address_table + 4u * player);
    bool carry = false;
    for (uint32_t k = 4; k-- > 0;) {
        uint8_t sum = add_bcd_byte(bus_read_byte(score + k), program_byte(amount_end - 4 + k), &carry);
        bus_write_byte(score + k, sum);
    }
    // A first byte of 0x10 or more means digit 7 is in use, that is 10,000,000 or above. The cap
    // keeps that digit zero, which print_score_with_prefix relies on, as it shows at most digits 6
    // to 0.
    if (bus_read_byte(score) >= 0x10)
        write_bus_long(score, 0x09999990);
    uint32_t value = read_bus_long(score);
    // Packed BCD longs sort like the numbers they hold, so a plain comparison is enough.
    if (value > read_work_long(top_score))
        write_work_long(top_score, value);
    print_player_score(player);
}

void add_score_to_players(uint8_t parameter)
{
    // quirk: the board ignores job 4 outside a game, in the demo too.
    if (read_work_byte(game_in_progress) == 0)
        return;
    // The high nibble marks the players and the low one is the amount index: 0x25 gives amount 5
    // to player 1.
    for (uint8_t player = 0; player < 4; ++player)
        if (parameter & (0x10 << player))
            add_score_points(uint8_t(parameter & 0x0F), player);
}

// Bits 0-3 clear the players' scores and bit 4 the top score, so 0x1F clears all five. Nothing is
// redrawn here.
void clear_scores_job(uint8_t parameter)
{
    for (uint32_t player = 0; player < 4; ++player)
        if (parameter & (1u << player))
            write_work_long(player_score(player), 0);
    if (parameter & 0x10)
        write_work_long(top_score, 0);
}

void value_to_decimal_digits(uint16_t value)
{
    uint8_t accumulator[3] = {0, 0, 0}; // least significant byte first
    // Adds the BCD entry of each set bit: 300 has bits 2, 3, 5 and 8, so the total goes 4, 12, 44,
    // 300. The largest value, 65535, fits in six digits. Entries are stored highest byte first, so
    // they are read backwards.
    for (uint32_t k = 0; k < 16; ++k) {
        if (!(value & (1u << k)))
            continue;
        uint32_t entry = bcd_power_table_008bbe + 3 * k;
        bool carry = false;
        for (uint32_t b = 0; b < 3; ++b)
            accumulator[b] = add_bcd_byte(accumulator[b], program_byte(entry + 2 - b), &carry);
    }
    *cell(cell_decimal_digits) = uint32_t(accumulator[2]) << 16 | uint32_t(accumulator[1]) << 8 | accumulator[0];
}

uint8_t decimal_digit(uint32_t i) { return bcd_digit(*cell(cell_decimal_digits), 5 - i); }

// Prints left-aligned and returns the address after the last digit. With count 3, 45 takes two
// cells and 1234 shows as 234, since higher digits are ignored. Cells to the right are not
// cleared, so callers with a fixed field blank it first.
uint32_t print_decimal_digits(uint32_t count, uint8_t attribute, uint32_t tile_address)
{
    bool started = false;
    for (uint32_t i = 6 - count; i < 6; ++i) {
        uint8_t digit = decimal_digit(i);
        if (digit != 0)
            started = true;
        if (started) {
            write_cell(tile_address, attribute, digit);
            tile_address += 2;
        }
    }
    if (!started) {
        write_cell(tile_address, attribute, 0);
        tile_address += 2;
    }
    return tile_address;
}

void print_six_digit_number(uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    uint8_t attribute = read_work_byte(number_attribute);
    blank_cells(6, attribute, tile_address);
    print_decimal_digits(6, attribute, tile_address);
}

void print_three_digit_number(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    uint8_t attribute = uint8_t(colour << 5);
    blank_cells(3, attribute, tile_address);
    print_decimal_digits(3, attribute, tile_address);
}

void print_two_digit_number(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    uint8_t attribute = uint8_t(colour << 5);
    blank_cells(2, attribute, tile_address);
    print_decimal_digits(2, attribute, tile_address);
}

// Does not blank the field; the returned address lets print_share_percent put its closing mark
// right behind the number.
uint32_t print_three_digits_at(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    return print_decimal_digits(3, uint8_t(colour << 5), tile_address);
}

void print_two_digit_number_tall(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    print_two_tall_digits(colour, tile_address);
}

// Prints what the digit cell holds at the time, so a conversion must come first.
void print_two_tall_digits(uint8_t colour, uint32_t tile_address)
{
    uint8_t attribute = uint8_t(colour << 5);
    bool started = false;
    for (uint32_t i = 4; i < 6; ++i) {
        uint8_t digit = decimal_digit(i);
        if (digit != 0)
            started = true;
        if (started)
            tile_address = draw_tall_glyph_in_colour(attribute, digit, tile_address, tall_glyph_table);
    }
    if (!started)
        draw_tall_glyph_in_colour(attribute, 0, tile_address, tall_glyph_table);
}

void print_two_big_digits(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    blank_block(4, tile_address);
    print_big_digits(uint8_t(colour << 5), 2, 6, tile_address);
}

void print_big_number_with_comma(uint8_t colour, uint16_t value, uint32_t tile_address)
{
    value_to_decimal_digits(value);
    blank_block(11, tile_address);
    print_big_digits(uint8_t(colour << 5), 6, 2, tile_address);
}

void print_player_score(uint8_t player)
{
    // Keeps the index inside the four entries of player_score_tiles.
    if (player > 3)
        return;
    print_score_with_prefix(player_score_tiles[player], player_score(player));
}

void print_score_with_prefix(uint32_t tile_address, uint32_t score_address)
{
    uint32_t table = program_table_element(font_table_0090e4, 0);
    uint32_t score = read_bus_long(score_address);
    uint32_t address = tile_address;
    auto glyph = [&](uint8_t g) { address = draw_tall_glyph_in_colour(0, g, address, table); };

    // Right-aligns the score in seven glyphs: 0x00012340 gives one blank, the prefix and five
    // digits. A nonzero digit 6 takes an eighth glyph, with no blanks before the prefix.
    uint32_t first = 0; // the first digit shown after the prefix
    if (bcd_digit(score, 6) != 0) {
        first = 6;
    } else {
        uint32_t j = 5;
        while (j >= 1 && bcd_digit(score, j) == 0)
            --j;
        // j is 0 when digits 5 to 1 are all zero: five blanks, the prefix and digit 0.
        uint32_t blanks = j == 0 ? 5 : 5 - j;
        for (uint32_t k = 0; k < blanks; ++k)
            glyph(glyph_blank);
        first = j;
    }
    glyph(glyph_prefix);
    for (uint32_t d = first + 1; d-- > 0;)
        glyph(bcd_digit(score, d));
}

void print_bcd_amount_in_tiles(uint32_t tile_address, uint32_t bcd_address)
{
    uint32_t value = read_bus_long(bcd_address);
    bool started = false;
    uint32_t address = tile_address + 2;
    // Shows digits 6 to 2 in five fixed cells and leaves out the last two: 0x00015000 gives two
    // blanks and 150. The closing tile always lands 12 bytes after tile_address, and the cell at
    // tile_address itself is not written.
    for (uint32_t d = 7; d-- > 2; address += 2) {
        uint8_t digit = bcd_digit(value, d);
        if (digit != 0)
            started = true;
        write_cell(address, 0, started ? digit : blank_tile);
    }
    write_cell(address, 0x01, 0x7F);
}

void print_big_score_with_prefix(uint8_t colour, uint32_t tile_address, uint32_t end_address)
{
    uint8_t attribute = uint8_t(colour << 5);
    // The caller passes the address just past the BCD long, not its start.
    uint32_t value = read_bus_long(end_address - 4);
    uint32_t address = draw_big_glyph(attribute, glyph_prefix, tile_address, big_glyph_table);
    bool started = false;
    for (uint32_t d = 8; d-- > 0;) {
        uint8_t digit = bcd_digit(value, d);
        if (digit != 0)
            started = true;
        if (!started)
            continue;
        address = draw_big_glyph(attribute, digit, address, big_glyph_table);
        // Digits 6 and 3 each end a group, so 0x01234567 prints as 1,234,567 after the prefix.
        if (d == 6 || d == 3)
            address = draw_big_glyph(attribute, glyph_comma, address, big_glyph_table);
    }
    if (!started)
        draw_big_glyph(attribute, 0, address, big_glyph_table);
}

// Always fills six cells, so the digits stay in fixed columns and the result is tile_address + 12.
// Three zero bytes give six blanks, without a final 0.
uint32_t print_bcd_bytes(uint8_t attribute, uint32_t tile_address, uint32_t bcd_address)
{
    bool started = false;
    for (uint32_t k = 0; k < 3; ++k) {
        uint8_t byte = bus_read_byte(bcd_address + k);
        for (uint32_t half = 0; half < 2; ++half, tile_address += 2) {
            uint8_t digit = uint8_t(half == 0 ? byte >> 4 : byte & 0x0F);
            if (digit != 0)
                started = true;
            write_cell(tile_address, attribute, started ? digit : blank_tile);
        }
    }
    return tile_address;
}

uint32_t print_hex_word(uint16_t value, uint32_t long_address)
{
    uint32_t address = m68k_read_long(long_address);
    for (uint32_t shift = 16; shift > 0; address += 2) {
        shift -= 4;
        uint8_t nibble = uint8_t((value >> shift) & 0x0F);
        // Values 10 to 15 use tiles 0x11 to 0x16, seven past the value: 0x1A2F writes tiles 0x01,
        // 0x11, 0x02 and 0x16.
        write_cell(address, 0, uint8_t(nibble < 10 ? nibble : nibble + 7));
    }
    return long_address + 4;
}

uint32_t put_hex_digit(uint8_t attribute, uint8_t value, uint32_t tile_address)
{
    uint8_t nibble = value & 0x0F;
    write_cell(tile_address, attribute, uint8_t(nibble < 10 ? nibble : nibble + 7));
    // Steps one cell to the left, so a caller that passes the returned address on prints a number
    // from its lowest digit up.
    return tile_address - 2;
}

void draw_initials_entry(uint32_t record, uint32_t tile_address)
{
    uint8_t cursor = program_byte(record);
    for (uint32_t k = 0; k < 3; ++k)
        write_work_byte(initials_text_buffer + k,
                        uint8_t(program_table_element(initials_letter_font_map, program_byte(record + 1 + k))));
    write_work_byte(initials_text_buffer + 3, text_end);
    // Bit 7 of the cursor byte turns the blinking off. Otherwise the cursor is the index of the
    // letter replaced by 0x40 while bit 1 of the count is set, two counts out of every four. This
    // has to follow the copy, which would put the letter back.
    if (!(cursor & 0x80) && (read_work_byte(vblank_count_low) & 0x02))
        write_work_byte(initials_text_buffer + cursor, 0x40);
    print_font_text_chars(3, 1, initials_text_buffer, tile_address);
}
