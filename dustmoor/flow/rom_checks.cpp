// The ROM check: the tile-ROM sums of job 18 and the page's display step.
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/rom_checks.h"

#include "dustmoor/flow/board_io.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/test_mode.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Sums the tile ROMs bank by bank and judges the result on a page that counts down while it waits.
// The two halves meet in work RAM: the page holds until rom_check_running is zero, then compares
// the words at rom_check_sums with the expected ones. Both test rom_check_skip, so one nonzero
// byte ends the summing after the current bank and also closes the page.
constexpr uint32_t sound_reply = 0x5C0603;

// Changes bit 3 in the shadow and writes the whole byte to the port, so the other seven bits keep
// their values.
void set_tile_rom_readback(bool on)
{
    uint8_t shadow = read_work_byte(port_1c0300_shadow);
    shadow = on ? uint8_t(shadow | 0x08) : uint8_t(shadow & ~0x08);
    write_work_byte(port_1c0300_shadow, shadow);
    bus_write_byte(0x1C0301, shadow);
}

// The carry out of bit 15 is dropped and the high word stays: 0x1234FFFF plus 2 gives 0x12340001.
void add_word(uint32_t* sum, uint8_t value) { *sum = (*sum & 0xFFFF0000u) | uint16_t(*sum + value); }

} // namespace

// Adds to the sums without clearing them, so the caller sets their starting values.
void sum_tile_roms(uint32_t* sum_0, uint32_t* sum_1, uint32_t* sum_2, uint32_t* sum_3)
{
    for (uint32_t bank = 0; bank < 32; ++bank) {
        bus_write_byte(0x603C00, uint8_t(bank));
        set_tile_rom_readback(true);
        for (uint32_t a = 0x600000; a < 0x604000; a += 8) {
            add_word(sum_0, bus_read_byte(a));
            add_word(sum_1, bus_read_byte(a + 2));
            add_word(sum_2, bus_read_byte(a + 4));
            add_word(sum_3, bus_read_byte(a + 6));
        }
        read_watchdog();
        update_input_history();
        note_rom_check_skip();
        if (read_work_byte(rom_check_skip) != 0)
            break;
        set_tile_rom_readback(false);
    }
    // The break leaves the loop with the readback still on, so it is switched off here too.
    set_tile_rom_readback(false);
}

void run_rom_check_countdown()
{
    uint8_t frames = read_work_byte(flow_byte_104008);
    write_work_byte(flow_byte_104008, uint8_t(frames - 1));
    uint8_t seconds = read_work_byte(phase_countdown);
    // Reloading 59 when the byte reads 1 makes the next second last 59 calls; at zero seconds
    // there is no reload.
    if (frames == 1 && seconds != 0) {
        write_work_byte(flow_byte_104008, 59);
        seconds = uint8_t(seconds - 1);
        write_work_byte(phase_countdown, seconds);
    }
    print_two_digit_number(0, seconds, program_table_element(countdown_digit_vram_base, 0));

    uint8_t now = read_work_byte(raw_inputs);
    uint8_t before = read_work_byte(raw_inputs_previous);
    if ((now & press_shoot) && !(before & press_shoot))
        write_work_byte(rom_check_skip, 255);

    // Tested before the result, so a press in this same call closes the page even if the check has
    // just ended.
    if (read_work_byte(rom_check_skip) != 0) {
        uint8_t sprite_register = uint8_t(read_work_byte(sprite_register_shadow) & ~0x10);
        write_work_byte(sprite_register_shadow, sprite_register);
        bus_write_byte(0x5A0009, sprite_register);
        push_sound_code(0xFF);
        for (uint32_t a = game_phase; a <= flow_substep; ++a)
            write_work_byte(a, 0);
        return;
    }
    if (read_work_byte(rom_check_running) != 0 || !(bus_read_byte(sound_reply) & 0x80))
        return;

    advance_game_phase_step();
    uint8_t failures = 0;
    // Bit i marks a wrong sum i, bit 4 a sound board error: wrong sums 0 and 2 give 0x05, which
    // prints texts 11 and 13 after text 10.
    for (uint32_t i = 0; i < 4; ++i)
        if (read_work_word(rom_check_sums + 2 * i) != m68k_read_word(expected_graphics_sums + 2 * i))
            failures = uint8_t(failures | (1u << i));
    if (bus_read_byte(sound_reply) & 0x0F)
        failures = uint8_t(failures | 0x10);
    write_work_byte(phase_countdown, 0);
    print_rom_test_text(10);
    for (uint32_t i = 0; i < 4; ++i)
        if (failures & (1u << i))
            print_rom_test_text(uint8_t(11 + i));
    if (failures & 0x10)
        print_rom_test_text(15);
}
