// The runtime under the native Z80 sound program: the Z80 clock and the rule
// that keeps it in step with the 68000, the interrupt from the 68000, the
// YM2151 timer expiries that fall due as the clock moves, the memory map, the
// block copy, the restart of the program's main loop and the program's fault.
//
// A translated routine starts every straight run of Z80 instructions (a block)
// with z80_cycles for the block's T-states, then does what the instructions
// did, reaching RAM, chips and latches through z80_read_byte / z80_write_byte.
#pragma once

#include <csetjmp>
#include <cstdint>

constexpr uint64_t z80_time_off = ~uint64_t(0);

struct z80_runtime_record {
    uint64_t z80_time;   // 8 MHz cycles since the 68000's time 0
    uint64_t block_time; // z80_time at the start of the block being carried out
    uint8_t iff1;
    uint8_t iff2;
    uint8_t irq_line;   // the 68000's interrupt request
    uint8_t reset_done; // the program's reset routine has run
    uint8_t running;    // run_z80_to_time is running main-loop passes
    std::jmp_buf restart_point;
};

struct chip_event_record {
    uint64_t fm_timer_expiry[2]; // timer A, timer B; z80_time_off = off
    uint64_t fm_busy_end;
    uint64_t event_time; // a timer expiry's time while it is served, else off
};

// The Z80 registers that the translated routines share. Not cleared by a reset.
struct z80_register_record {
    uint8_t a;
    uint16_t bc;
    uint16_t de;
    uint16_t hl;
};

extern z80_runtime_record z80_runtime;
extern chip_event_record chip_events;
extern z80_register_record z80_registers;

// The Z80's 2 KB RAM at 0xF000-0xF7FF.
constexpr uint32_t z80_ram_size = 0x800;
extern uint8_t z80_ram[z80_ram_size];

// The sound program's entry points. reset_sound_board copies the table that
// next_sound_program points to; tests may point it at a program of their own.
// None (the default) chooses the game's program when the assets hold sound
// data and the silent stand-in otherwise.
struct sound_program_entry_table {
    void (*reset_routine)();      // once after a board reset; ends with the initialisation
    void (*initialise)();         // run again by restart_sound_main_loop
    void (*main_loop_pass)();     // one pass of the main loop; must move the clock
    void (*irq_handler)();        // the 68000's interrupt
};
extern sound_program_entry_table sound_program;
extern const sound_program_entry_table* next_sound_program;

// ---- Used by the translated program ----

// The prologue of every block: serve due events and the interrupt, then charge n.
void z80_cycles(uint32_t n);
// Cycles that only one path of a branch takes.
void z80_add_cycles(uint32_t n);
// A wait for a YM2151 timer flag (bit 0 timer A, bit 1 timer B) in a loop of
// n T-states a turn: the same as
//   do z80_cycles(n); while (!(z80_read_byte(0xF801) & flag));
// but the turns that cannot see the flag change are not taken one by one.
void z80_poll_fm_timer_flag(uint8_t flag, uint32_t n);
void z80_disable_interrupts();
void z80_enable_interrupts();
uint8_t z80_read_byte(uint16_t address);
void z80_write_byte(uint16_t address, uint8_t value);
uint16_t z80_read_word(uint16_t address);
void z80_write_word(uint16_t address, uint16_t value);
enum z80_copy_direction { z80_copy_up = 0, z80_copy_down = 1 }; // LDIR, LDDR
// count 0 copies 65536 bytes.
void z80_block_copy(uint16_t source, uint16_t destination, uint16_t count, z80_copy_direction direction);
// Runs the initialisation again and, inside run_z80_to_time's passes, goes
// straight back to them, dropping every routine in progress.
void restart_sound_main_loop();

// ---- Used by the sound board ----

void reset_z80_runtime(uint64_t start);
// Runs main-loop passes until 2 x z80_time >= t68 (the reset routine first,
// once after a reset).
void run_z80_to_time(uint64_t t68);
uint64_t z80_now();
// Serves the YM2151 timer expiries due at or before Z80 time t.
void run_chip_events(uint64_t t);
// The time of a chip access: a timer's expiry time while it is served, else
// the block's start.
uint64_t chip_time();

// ---- Host callbacks of the YM2151 model ----

void schedule_fm_timer(void* context, int timer, int64_t clocks);
void set_fm_busy_end(void* context, int64_t clocks);
bool fm_is_busy(void* context);

// ---- Time conversions ----

// 68000 cycles to Z80 cycles, rounded up.
constexpr uint64_t z80_time_for_cpu_time(uint64_t cpu_time) { return cpu_time / 2 + (cpu_time & 1); }
// Chip clocks to Z80 cycles, rounded up.
uint64_t z80_cycles_for_chip_clocks(uint64_t clocks);
// The chip samples due by Z80 time t: one at every 64 chip clocks from time 0 on.
uint64_t samples_due(uint64_t z80_time);
// The earliest Z80 time by which more than `samples` samples are due.
uint64_t time_when_due(uint64_t samples);
