// The printing layer of the texts: cells of the tilemap, the plain font, the
// tall, big and giant glyph fonts, and the printers and erasers of the text
// record formats of the program data.
#pragma once

#include <cstdint>

#include "runtime/src/m68k_runtime.h"

// Glyph tables that routines name directly.
constexpr uint32_t tall_glyph_table = 0x0090EC;
constexpr uint32_t big_glyph_table = 0x0091B0;
constexpr uint32_t giant_glyph_table = 0x009522;

// Characters with a meaning of their own in the texts.
constexpr uint8_t text_end = '?';
constexpr uint8_t record_end = '/';
constexpr uint8_t glyph_blank = 16;  // the character '@'
constexpr uint8_t glyph_prefix = 46; // '^', before a score's first digit
constexpr uint8_t glyph_comma = 252; // ','
constexpr uint8_t glyph_gap = 254;   // '.', writes nothing
constexpr uint8_t blank_tile = 0x10;

// One byte of the program data (or of work RAM or the bus beyond it).
inline uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }
// The glyph or plain-font tile code of a character.
inline uint8_t glyph_of(uint8_t character) { return uint8_t(character - 0x30); }

// Writes one cell: the attribute at the even address, the code at the odd one.
void write_cell(uint32_t address, uint8_t attribute, uint8_t code);

// The current colour (bits 5-7), size flag and tile address of the printers.
void set_text_colour(uint8_t colour);
void set_text_size(uint8_t size);
uint32_t text_address();

uint32_t put_tile(uint8_t code, uint32_t address);
uint32_t draw_glyph(uint8_t size_flag, uint8_t glyph, uint32_t address, uint32_t table);
uint32_t draw_big_glyph(uint8_t colour, uint8_t glyph, uint32_t address, uint32_t table);
uint32_t draw_tall_glyph_in_colour(uint8_t colour, uint8_t glyph, uint32_t address, uint32_t table);
void print_font_text_records(uint32_t table, uint32_t records);
void print_font_text(uint32_t text);
void print_font_text_at(uint32_t text, uint32_t tile_address);
// colour 0-7; size 0 tall, non-zero big.
void print_font_text_chars(uint8_t colour, uint8_t size, uint32_t text, uint32_t tile_address);
uint32_t erase_glyph(uint8_t size_flag, uint32_t address);
// The erasers take the size from the current size flag, erase_font_text from
// its text's size byte.
void erase_font_text_records(uint32_t records);
void erase_font_text_chars(uint32_t tile_address, uint32_t text);
void erase_font_text(uint32_t text);
// Walks text records (a long tile address, an attribute byte, characters,
// '/' before the next record, '?' at the end), handing each character's cell
// to `write`; returns the address after the last character.
using text_cell_writer = void (*)(uint32_t address, uint8_t attribute, uint8_t character);
uint32_t walk_text_records(uint32_t records, text_cell_writer write);
// The plain font's cell of a character ('[' has its own code), and the blank.
void write_plain_character(uint32_t address, uint8_t attribute, uint8_t character);
void erase_plain_character(uint32_t address, uint8_t attribute, uint8_t character);
// Text records in the plain font; returns where the last character ended.
uint32_t print_text_records(uint32_t records);
void print_rom_test_text(uint8_t n);
void draw_tile_list(uint32_t tile_address, uint32_t list);
void draw_panel_tile_list(uint32_t tile_address, uint32_t list);
uint32_t draw_giant_glyph(uint8_t colour, uint8_t glyph, uint32_t address);
uint32_t erase_giant_glyph(uint32_t address);
