// The 68000 program's reset, boot tests, restart entries and the small
// routines of the interrupt vectors.
#pragma once

#include <cstdint>

void reset_entry();               // 0x001000
void mask_interrupts();           // 0x001E90
void unmask_interrupts();         // 0x001E9A
void restart_with_memory_tests(); // 0x001EA4, TRAP #2
void restart_main_loop();         // 0x001EBC, TRAP #3
void loop_forever();              // 0x001ED4

// The boot: screen flip from the flip byte, memory tests, the sound board,
// the ROM chips, the EEPROM, then the main loop (or a halt on an error).
[[noreturn]] void run_boot_tests(uint8_t flip);
[[noreturn]] void boot_with_eeprom_flip();
[[noreturn]] void run_boot_tests_after_restart();

// The power-on EEPROM test, taken when the test switch is held at reset.
[[noreturn]] void run_power_on_eeprom_test();
[[noreturn]] void finish_eeprom_test(bool failed);
[[noreturn]] void wait_test_switch_release();

void draw_boot_screen();
void print_boot_text(uint32_t list);
// Prints a plain-font text ('/' and a long move to a new tile address, '?'
// ends it); returns the address after its last cell.
uint32_t print_test_text(uint8_t attribute, uint32_t tile_address, uint32_t text);
// Sums one program-ROM chip of the checksum table entry into *sum, sets bit 0
// of *error_word on a mismatch, then shifts the error word left by one.
void check_rom_chip(uint32_t entry, uint32_t* error_word, uint32_t* sum);

// How many reads of the sound board's reply latch the boot waits for its
// start (each lets the sound board run 1024 cycles, 64 microseconds of the
// board's time; this is about 16 seconds).
constexpr uint32_t sound_board_wait_reads = 250000;

