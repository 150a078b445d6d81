/*
 * Stands in as the Z80's program and notes its starts, passes, codes and interrupt times in
 * test_program for the tests to check. The entry table leads the runtime to its routines: the
 * reset routine starts timer B through the initialisation, and each main loop pass then waits for
 * that timer's flag. The fixture chooses this table before it resets the sound board and withdraws
 * it afterwards.
 */
#include "sound/tests/sound_test_program.h"


#include <cstring>

#include "sound/sample_streams.h"

test_program_record test_program;

namespace {

// Spends cycles before each read, so that Z80 time moves on and the busy bit can clear.
void wait_while_busy()
{
    do
        z80_cycles(22);
    while (z80_read_byte(0xF801) & 0x80);
}

void test_initialise()
{
    ++test_program.initialisations;
    z80_cycles(50);
    test_fm_write(0x14, 0x28);
    test_fm_write(0x12, 0xF2);
    test_fm_write(0x14, 0x2A);
    z80_cycles(30);
    z80_write_byte(0xFA2F, 2);
}

void test_reset_routine()
{
    ++test_program.resets;
    z80_cycles(100);
    z80_write_byte(0xFA02, 0x80);
    test_initialise();
}

void test_main_loop_pass()
{
    z80_cycles(24);
    z80_enable_interrupts();
    z80_cycles(64);
    z80_disable_interrupts();
    z80_cycles(30);
    z80_write_byte(0xF800, 0x14);
    do
        z80_cycles(22);
    while (!(z80_read_byte(0xF801) & 2));
    z80_cycles(34);
    // Clears timer B's flag and keeps the timer loaded; with the flag left set, the next pass
    // would not wait.
    z80_write_byte(0xF801, 0x2A);
    ++test_program.passes;
    if (test_program.pass_hook)
        test_program.pass_hook();
}

void test_irq_handler()
{
    test_program.interrupt_times.push_back(z80_runtime.z80_time);
    z80_cycles(42);
    uint8_t code = z80_read_byte(0xFA00);
    test_program.codes.push_back(code);
    if (code == 0xFC && test_program.restart_on_code_fc) {
        restart_sound_main_loop();
        // Becomes true only if the restart call returns to the handler.
        test_program.ran_past_restart = true;
    }
}

} // namespace

const sound_program_entry_table test_program_entries = {
    test_reset_routine,
    test_initialise,
    test_main_loop_pass,
    test_irq_handler,
};

void test_fm_write(uint8_t reg, uint8_t value)
{
    wait_while_busy();
    z80_cycles(7);
    z80_write_byte(0xF800, reg);
    wait_while_busy();
    z80_cycles(17);
    z80_write_byte(0xF801, value);
}

void sound_board_fixture::SetUp() { reset_at(0); }

void sound_board_fixture::reset_at(uint64_t cpu_time)
{
    test_program = {};
    next_sound_program = &test_program_entries;
    // Comes before the settings below, and they before reset_sound_board, which reads the chosen
    // program, the reader and cpu_time.
    reset_board();
    board.sound_rom_reader = nullptr;
    board.cpu_time = cpu_time;
    std::memset(sound_rom, 0, sizeof sound_rom);
    std::memset(sample_rom, 0, sizeof sample_rom);
    ASSERT_EQ(reset_sound_board(), nullptr);
}

// Leaves no hook or program choice behind for later tests in the process.
void sound_board_fixture::TearDown()
{
    next_sound_program = nullptr;
    board.sound_rom_reader = nullptr;
    board.sound_catch_up_hook = nullptr;
    board.z80_irq_hook = nullptr;
}
