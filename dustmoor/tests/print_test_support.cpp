/*
 * Turns fonts, texts, records and digit tables into bytes inside a synthetic_program, where the
 * routines under test will read them. The byte builders hand their result to put_bytes, so these
 * writes must come before the program is loaded. fill_cells is different: it writes through the
 * bus and therefore needs a board that is already started.
 */
#include "dustmoor/tests/print_test_support.h"

void put_test_fonts(synthetic_program& program)
{
    // The two pointers fix the layout: 49 tall glyphs of 4 bytes fill 0xC4 bytes, and 0x0090EC +
    // 0xC4 = 0x0091B0.
    put_long(program, 0x0090E4, 0x0090EC);
    put_long(program, 0x0090E8, 0x0091B0);
    // Tall glyphs 0-48 (the table ends where the big one begins).
    for (uint32_t g = 0; g <= 48; ++g)
        put_bytes(program, 0x0090EC + 4 * g, {0x01, uint8_t(g), 0x02, uint8_t(g + 0x80)});
    // Big glyphs 0-47.
    for (uint32_t g = 0; g <= 47; ++g)
        put_bytes(program, 0x0091B0 + 8 * g, {0x01, uint8_t(g), 0x02, uint8_t(g), 0x03, uint8_t(g), 0x04, uint8_t(g)});
    for (uint32_t g = 0; g <= 47; ++g)
        for (uint32_t k = 0; k < 8; ++k)
            put_bytes(program, 0x009522 + 8 * g + k, {uint8_t(0x40 + k)});
}

void put_text(synthetic_program& program, uint32_t address, const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (char c : text)
        bytes.push_back(uint8_t(c));
    put_bytes(program, address, bytes);
}

std::vector<uint8_t> font_record(uint32_t tile_address, uint8_t colour, const std::string& characters)
{
    // The address goes out high byte first, whatever the host's byte order.
    std::vector<uint8_t> bytes = {uint8_t(tile_address >> 24), uint8_t(tile_address >> 16), uint8_t(tile_address >> 8),
                                  uint8_t(tile_address), colour};
    for (char c : characters)
        bytes.push_back(uint8_t(c));
    return bytes;
}

void put_record_bytes(synthetic_program& program, uint32_t address, std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        for (uint8_t b : part)
            bytes.push_back(b);
    put_bytes(program, address, bytes);
}

void put_bcd_powers(synthetic_program& program)
{
    // For k = 15 the value 32768 becomes 0x032768, stored as 03 27 68.
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t value = 1u << k;
        uint32_t bcd = 0;
        for (uint32_t digit = 0; digit < 6; ++digit, value /= 10)
            bcd |= (value % 10) << (4 * digit);
        put_bytes(program, 0x008BBE + 3 * k, {uint8_t(bcd >> 16), uint8_t(bcd >> 8), uint8_t(bcd)});
    }
}

void fill_cells(uint32_t start, uint32_t count, uint8_t attribute, uint8_t code)
{
    for (uint32_t k = 0; k < count; ++k) {
        bus_write_byte(start + 2 * k, attribute);
        bus_write_byte(start + 2 * k + 1, code);
    }
}
