// The stand-in sound program: a board whose program starts, passes its
// self-tests, runs its main loop once per overflow of the YM2151's timer B
// and takes the 68000's sound codes, but plays nothing.
#include "sound/sample_streams.h"
#include "sound/z80_runtime.h"

namespace {

void wait_until_fm_ready()
{
    do
        z80_cycles(22);
    while (z80_read_byte(0xF801) & 0x80);
}

void write_fm_register(uint8_t reg, uint8_t value)
{
    wait_until_fm_ready();
    z80_cycles(7);
    z80_write_byte(0xF800, reg);
    wait_until_fm_ready();
    z80_cycles(17);
    z80_write_byte(0xF801, value);
}

void silent_initialise()
{
    z80_cycles(121);
    z80_write_byte(0xF000, 0);
    z80_block_copy(0xF000, 0xF001, 0x7FF, z80_copy_up);
    // Timer B: flag reset and enabled, a period of 14 x 16 x 64 chip clocks, loaded.
    write_fm_register(0x14, 0x28);
    z80_cycles(31);
    write_fm_register(0x12, 0xF2);
    z80_cycles(31);
    write_fm_register(0x14, 0x2A);
    z80_cycles(30);
    z80_write_byte(0xFA2F, 6);
}

void silent_reset_routine()
{
    z80_cycles(52);
    z80_disable_interrupts();
    z80_write_byte(0xFA02, 0);
    z80_write_byte(0xFA03, 0);
    z80_cycles(38);
    // Started, and the RAM test passed.
    z80_write_byte(0xFA02, 0x80);
    silent_initialise();
}

void silent_main_loop_pass()
{
    z80_cycles(24);
    z80_enable_interrupts();
    z80_cycles(64);
    z80_disable_interrupts();
    z80_cycles(30);
    z80_write_byte(0xF800, 0x14);
    z80_poll_fm_timer_flag(0x02, 22);
    z80_cycles(34);
    z80_write_byte(0xF801, 0x2A);
}

void silent_irq_handler()
{
    z80_cycles(42);
    z80_disable_interrupts();
    z80_cycles(50);
    // The sample-memory test reports a matching sum.
    if (z80_read_byte(0xFA00) == 0xFC)
        z80_write_byte(0xFA03, 0x80);
}

} // namespace

const sound_program_entry_table silent_sound_program = {
    silent_reset_routine,
    silent_initialise,
    silent_main_loop_pass,
    silent_irq_handler,
};
