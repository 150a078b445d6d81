// The runtime under the native 68000 program: the register cells that carry
// 68000 register values between routines, the checked accessors of 68000
// memory, the stops, the program's start on its own task, the frame end and
// the delivery of interrupts.
#pragma once

#include <cstdint>

#include "runtime/src/board.h"

// The 68000 registers that cross routines: A7, SR (bit 15 trace, bit 13
// supervisor, bits 8-10 the interrupt mask; no condition codes) and 22 value
// cells. Cells 7, 9, 11, 12, 14, 16, 18 and 20 are written by no routine.
constexpr int register_cell_count = 22;
struct register_file_record {
    uint32_t a7;
    uint16_t sr;
    uint32_t cell[register_cell_count];
};
extern register_file_record register_file;

// The cells the interrupt entry saves and restores, in order: A7, then cells 0-21.
constexpr int register_table_size = 1 + register_cell_count;
extern uint32_t* const register_cell_table[register_table_size];

// The native routines that the program's vectors lead to, by 68000 address.
using native_routine = void (*)();
struct vector_target {
    uint32_t address;
    native_routine routine;
};
constexpr int vector_target_count = 7;
// Sorted by address. Tests may replace a routine to run a program of their own.
extern vector_target interrupt_vector_targets[vector_target_count];

// ---- Accessors (all addresses are 24-bit; higher bits are dropped) ----

// A pointer to one byte: program data from the assets, work RAM, or a bus read
// held in an 8-slot ring (valid for the next seven such calls).
const uint8_t* m68k_byte_pointer(uint32_t address);
// The big-endian long of the four bytes at address, each via m68k_byte_pointer.
uint32_t m68k_read_long(uint32_t address);
// The big-endian word of the two bytes at address, each via m68k_byte_pointer.
uint16_t m68k_read_word(uint32_t address);
// n bytes laid out like work RAM (byte k at host offset n - 1 - k): into work
// RAM itself when the record lies wholly there, else a copy in one of 32
// rotating buffers of 256 bytes.
const uint8_t* m68k_read_record(uint32_t address, uint32_t n);
// The n-byte stretch at address in work RAM (its lowest host byte); a stretch
// outside work RAM is reported first.
uint8_t* work_ram_pointer(uint32_t address, uint32_t n);

// Bound reports of native routines; each stops the program unless
// DUSTMOOR_RAM_SURVEY is set, in which case each distinct access is logged once.
void report_sprite_ram_overrun(uint32_t address, uint32_t size);
void report_work_ram_overrun(uint32_t address, uint32_t size);

// The routine behind a 68000 code address that a vector leads to; any other
// address stops the program.
native_routine find_vector_target(uint32_t address);
// The rom_miss_hook: a program byte that is code, not data.
[[noreturn]] void report_code_read_as_data(uint32_t address);
// Writes the stop line and ends the process with status 3.
[[noreturn]] void stop_68000(const char* text, uint32_t address, const char* suffix);

// ---- Program start, fiber, frames and interrupts ----

// Resets the board, connects the sound board when asked and starts the
// runtime. Returns a message text, or none on success.
const char* start_game_program(bool service, bool sound_on);
const char* start_program_runtime();
// Whether the last start turned the sound board on.
bool sound_board_on();

// Runs the program on a new task until it switches back to the main task.
void start_program_fiber();
void switch_to_main_fiber();
void program_fiber_entry();

void main_loop_frame_hook();
// Restarts the program through the TRAP vector 0x22 (#2) or 0x23 (#3):
// abandons the native call chain and runs the vector's routine afresh with A7
// from the reset vector. Inside an interrupt it stops the program instead.
[[noreturn]] void restart_program_through_vector(uint32_t vector);
void idle_point_hook(uint32_t pc);
void end_frame();
void raise_vblank();
int pending_interrupt_level();
void frame_watchdog();
void deliver_interrupts();
void return_from_interrupt();
void set_status_register(uint16_t value);
uint16_t get_status_register();
// The number of interrupt frames open now.
unsigned interrupt_depth();
void watch_write(uint32_t address, uint16_t data, uint16_t mask);
