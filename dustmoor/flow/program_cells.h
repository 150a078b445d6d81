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

inline uint32_t* cell(int index) { return &register_file.cell[index]; }
