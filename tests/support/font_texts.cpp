/*
 * Builds a text as one list of bytes, the header first and then the characters with '?' as the end
 * mark, and puts it into the program in a single call; the two record layouts differ only by the
 * size byte.
 */
#include "tests/support/font_texts.h"

#include <vector>

namespace {

void put_text_bytes(synthetic_program& program, uint32_t address, std::vector<uint8_t> bytes, const char* text)
{
    for (const char* c = text; *c; ++c)
        bytes.push_back(uint8_t(*c));
    bytes.push_back('?');
    put_bytes(program, address, bytes);
}

// The 68000 keeps a long high byte first: text_cell(2, 3) is 0x600106 and becomes 00 60 01 06.
std::vector<uint8_t> cell_bytes(uint32_t cell)
{
    return {uint8_t(cell >> 24), uint8_t(cell >> 16), uint8_t(cell >> 8), uint8_t(cell)};
}

} // namespace

void put_text_record(synthetic_program& program, uint32_t address, uint32_t cell, uint8_t colour, const char* text)
{
    std::vector<uint8_t> bytes = cell_bytes(cell);
    bytes.push_back(colour);
    put_text_bytes(program, address, bytes, text);
}

void put_font_text(synthetic_program& program, uint32_t address, uint32_t cell, uint8_t colour, uint8_t size,
                   const char* text)
{
    std::vector<uint8_t> bytes = cell_bytes(cell);
    bytes.push_back(colour);
    bytes.push_back(size);
    put_text_bytes(program, address, bytes, text);
}
