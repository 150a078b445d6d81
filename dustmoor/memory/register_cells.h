// Register cells that the routines of the boot, the main loop and the EEPROM
// share. The cells not named here stay free for the routines of other areas.
#pragma once

#include "runtime/src/m68k_runtime.h"

// The address register in which the layer-clearing job leaves the address
// where its last fill ended; the main loop's EEPROM read leaves 0x01944A in
// it, and the tile-animation job takes it as its table address.
constexpr int cell_job_address = 1;
// The EEPROM bit shifter's bit count minus one (a word: its low byte from
// cell 5, its high byte from cell 6; both written together) and its bits (the
// low 16 bits of cell 8, most significant first).
constexpr int cell_shift_count_low = 5;
constexpr int cell_shift_count_high = 6;
constexpr int cell_shift_bits = 8;
// The boot's error word and the four ROM sums (of the boot's ROM chips, and
// of job 18's graphics ROMs).
constexpr int cell_error_word = 10;
constexpr int cell_sum_0 = 13;
constexpr int cell_sum_1 = 15;
constexpr int cell_sum_2 = 17;
constexpr int cell_sum_3 = 19;

// The text printers' work values: the current tile address (where the last
// glyph ended), the current colour (already in bits 5-7) and the current size
// flag (0 tall, non-zero big). The size flag shares its cell with the boot's
// error word, which the boot hands on as a value before any text is printed.
constexpr int cell_text_address = 2;
constexpr int cell_text_colour = 21;
constexpr int cell_text_size = 10;
// The decimal digit buffer of the number printers: six digits packed as three
// BCD bytes, the most significant digit in bits 20-23.
constexpr int cell_decimal_digits = 4;
// The picture decoder's current attribute, kept from one picture to the next.
constexpr int cell_picture_attribute = 0;
// The metatile base that the fixed layer's metatile window takes from its caller.
constexpr int cell_metatile_base = 3;

inline uint32_t* cell(int index) { return &register_file.cell[index]; }
