// The boot's RAM tests, the hardware error report and job 18's sums of the
// graphics ROMs.
#pragma once

#include <cstdint>

// Shifts the error word left by two, then tests (blocks_minus_one + 1) blocks
// of 4 KB from start with longs; a failing byte ORs the mask table's byte of
// its offset into the error word.
void test_ram_longs(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word);
// The same patterns byte by byte (the VT7310's word reads give one lane);
// does not shift the error word.
void test_tile_ram_bytes(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word);
void test_tile_ram_first(uint32_t blocks_minus_one, uint32_t start, uint32_t mask_table, uint32_t* error_word);
// Prints the report; halts on any error, else runs the main loop.
[[noreturn]] void report_hardware_errors(uint32_t error_word, bool eeprom_bad, uint16_t sum_1, uint16_t sum_2,
                                         uint16_t sum_3, uint16_t sum_4);
void sum_graphics_roms_job(uint8_t parameter); // job 18
