/*
 * Writes the tables that object type routines read: state tables, part lists and rectangles, each
 * at an address the caller chooses.
 */
#include "tests/support/object_data_types.h"

void put_state_table(synthetic_program& program, uint32_t table, std::initializer_list<state_entry> entries)
{
    // The offset is worked out in 64-bit signed arithmetic, so state -1 lands at table - 4 instead
    // of wrapping.
    for (const state_entry& entry : entries)
        put_long(program, uint32_t(int64_t(table) + 4 * int64_t(entry.state)), entry.target);
}

uint32_t put_part_list(synthetic_program& program, uint32_t address, std::initializer_list<part_item> items,
                       std::initializer_list<uint16_t> hit_points)
{
    uint32_t at = address;
    for (const part_item& item : items) {
        put_word(program, at, item.status_bits);
        put_word(program, at + 2, item.contact);
        put_word(program, at + 4, item.hit_points);
        // The caller marks the final item through its last byte; nothing here sets it.
        put_bytes(program, at + 6, {item.kind, item.last});
        at += 8;
    }
    uint32_t words = at;
    for (uint16_t word : hit_points) {
        put_word(program, words, word);
        words += 2;
    }
    // Returns the end of the items, not of the words: two items put the first hit-point word at
    // address + 16, even when hit_points is empty.
    return at;
}

void put_rectangle(synthetic_program& program, uint32_t address, int16_t x_from, int16_t x_to, int16_t y_from,
                   int16_t y_to)
{
    // Negative bounds are stored as two's complement words, -1 as 0xFFFF.
    put_word(program, address, uint16_t(x_from));
    put_word(program, address + 2, uint16_t(x_to));
    put_word(program, address + 4, uint16_t(y_from));
    put_word(program, address + 6, uint16_t(y_to));
}
