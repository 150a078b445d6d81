// The roles of the 22 register_file cells: which value each routine keeps in
// which cell. Cells 0-4 carry addresses, the others counts and other data. A
// cell may carry different roles in different routines, as a 68000 register
// does; a role that must survive a call into another subsystem has a cell
// that the callee leaves alone. Cells 7, 9, 11, 12, 14, 16, 18 and 20 are
// written by no routine and stay zero.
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
// The scene sprites' remaining count of a list while it is laid out; a
// script's sound word passes through the same cell (it shares cell 19 with
// the boot's last ROM sum, which is done before any scene runs).
constexpr int cell_scene_sprite_count = 19;

// The object routines' registers: the record a routine works on, the second
// address (its first part, or a second record), the work value (jump-table
// indexes, pose numbers, small results), the result word of a probe or a
// command, and the x and y offsets. They run in the frame routine, which the
// interrupt entry wraps with a save and restore of every cell, so they share
// cells with the main loop's roles; the text printers they call keep cells 2,
// 4, 10 and 21, the pictures cell 0 and the metatile window cell 3, none of
// which is here.
constexpr int cell_object_address = 1;
constexpr int cell_second_address = 3;
constexpr int cell_work = 13;
constexpr int cell_result = 15;
constexpr int cell_x_offset = 17;
constexpr int cell_y_offset = 19;

// The registers that the shared aiming routines fill for their callers:
// the two direction values that retarget_on_countdown leaves (the picked
// target's +0x03 high nibble and that nibble's low two bits). They share the
// EEPROM shifter's cells, which only the main loop uses.
constexpr int cell_direction = 5;
constexpr int cell_direction_bits = 6;

// The player code's done flag: the dispatch of its code tables clears it
// before every target, a target that finishes its record (a shot gone) sets
// it, and the caller reads it afterwards. It shares its cell with the boot's
// error word and the text printers' size flag, which no rider routine uses.
constexpr int cell_done_flag = 10;

// The part count of the last pose build (its low byte): a hidden pose leaves
// it as it stands, and the script reader adds what it finds there. It shares
// the number printers' digit buffer, which is filled and read within one
// print and so is never live across a pose build.
constexpr int cell_pose_part_count = 4;

// The cells that no routine writes.
constexpr int always_zero_cells[] = {7, 9, 11, 12, 14, 16, 18, 20};

// Every role above: X(name). The test of the map reads this list.
#define DUSTMOOR_REGISTER_CELLS(X) \
    X(cell_job_address) X(cell_shift_count_low) X(cell_shift_count_high) X(cell_shift_bits) X(cell_error_word) \
    X(cell_sum_0) X(cell_sum_1) X(cell_sum_2) X(cell_sum_3) X(cell_text_address) X(cell_text_colour) \
    X(cell_text_size) X(cell_decimal_digits) X(cell_picture_attribute) X(cell_metatile_base) \
    X(cell_scene_sprite_count) X(cell_object_address) X(cell_second_address) X(cell_work) X(cell_result) \
    X(cell_x_offset) X(cell_y_offset) X(cell_direction) X(cell_direction_bits) \
    X(cell_done_flag) X(cell_pose_part_count)

inline uint32_t* cell(int index) { return &register_file.cell[index]; }
// Writes the low 16 bits of the cell, keeping its high 16 bits (a word move to a register).
inline void set_low_word(int index, uint16_t value)
{
    uint32_t& c = *cell(index);
    c = (c & 0xFFFF0000u) | value;
}
