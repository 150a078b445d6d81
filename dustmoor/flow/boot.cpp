// The reset routine, the boot tests, the power-on EEPROM test, the restart
// entries and the small routines that the program's vectors lead to.
#include "dustmoor/flow/boot.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/board_io.h"
#include "dustmoor/flow/eeprom.h"
#include "dustmoor/flow/hardware_tests.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/frame/frame_waits.h"
#include "dustmoor/memory/register_cells.h"
#include "runtime/src/board.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Takes the machine from reset to the main loop along a chain of routines that do not return to
// their callers. A held test switch detours through the EEPROM pattern test, which overwrites the
// chip, restores the factory settings and rejoins the chain where the flip byte is read. Both
// paths meet in run_boot_tests_after_restart, which gathers the results in one error word and
// hands it to report_hardware_errors. The restart entries join later: one at the memory tests, the
// other directly at the main loop.
constexpr uint32_t boot_texts_power_on = 0x00175C;
constexpr uint32_t boot_texts_release_switch = 0x001770;
constexpr uint32_t boot_texts_switch_held = 0x001790;
constexpr uint32_t boot_texts_eeprom_bad = 0x0017D0;
constexpr uint32_t boot_texts_memory_tests = 0x001CD4;
constexpr uint32_t boot_colours_0 = 0x00E1C0;
constexpr uint32_t boot_colours_1 = 0x00E1E0;
constexpr uint32_t rom_checksum_table_address = 0x001C8C;

void reset_steps();
[[noreturn]] void restart_main_loop_steps();
[[noreturn]] void restart_with_memory_tests_steps();

// The switch is active low: bit 7 of the status byte reads 0 while it is held.
bool test_switch_held() { return (read_status_byte() & 0x80) == 0; }

void copy_boot_colours(uint32_t palette_address, uint32_t colours)
{
    for (uint32_t i = 0; i < 16; ++i)
        bus_write_word(palette_address + 2 * i, m68k_read_word(colours + 2 * i), lane_both);
}

// The value of the test pattern at byte 127 - i: i in the first pattern,
// 255 - i in the second.
uint8_t eeprom_pattern_value(bool second, uint32_t i) { return uint8_t(second ? 255 - i : i); }

// Reads back bytes 127 down to 0 of the EEPROM. True when one differs from
// its pattern value.
bool eeprom_pattern_differs(bool second)
{
    // The address word carries the byte number in its top seven bits, so byte 127 is 0xFE00 and
    // byte 0 is 0x0000.
    for (uint32_t i = 0; i < 128; ++i)
        if (read_eeprom_byte(uint16_t((127 - i) << 9)) != eeprom_pattern_value(second, i))
            return true;
    return false;
}

// Byte 127 gets 0 and byte 0 gets 127 in the first pattern, 255 and 128 in the second. The second
// value is the first with its bits inverted, so the two passes put both a 0 and a 1 into each bit
// of the chip. EEPROM writes must be enabled beforehand.
void write_eeprom_pattern(bool second)
{
    for (uint32_t i = 0; i < 128; ++i) {
        write_eeprom_byte(uint16_t((127 - i) << 9), eeprom_pattern_value(second, i));
        read_watchdog();
    }
}

void reset_steps()
{
    // Supervisor mode with interrupt mask 6: only level 7 can break in while the hardware is set
    // up.
    set_status_register(0x2600);
    deliver_interrupts();

    bus_write_word(0x60B800, 0x0013, lane_low);
    read_watchdog();
    bus_write_byte(0x603A00, 0x00);

    disable_eeprom_writes();

    bus_write_byte(0x5C0717, 0x00);
    bus_write_byte(0x5C0719, 0x04);
    bus_write_byte(0x5C0705, 0x24);
    bus_write_byte(0x5C0709, 0x2C);
    bus_write_byte(0x5C0707, 0x34);
    bus_write_byte(0x5C070B, 0x2A);
    bus_write_byte(0x5C070D, 0x32);
    bus_write_byte(0x5C0713, 0x04);
    bus_write_byte(0x5C0715, 0x25);

    write_work_word(tile_bank_shadow, 0);
    bus_write_byte(0x603E00, 0);
    bus_write_byte(0x603B00, 0);
    bus_write_byte(0x1C0301, 0);
    bus_write_byte(0x1C0201, 0x10);
    bus_write_byte(0x5A0008, 0xF4);
    bus_write_byte(0x5A000D, 0);
    bus_write_byte(0x603900, 0);
    bus_write_byte(0x603402, 0);
    bus_write_byte(0x603400, 0);
    bus_write_byte(0x603403, 0);
    bus_write_byte(0x603401, 0);
    bus_write_byte(0x603018, 0);
    bus_write_byte(0x603019, 0);

    // The default; run_boot_tests replaces these offsets only when the flip byte is not zero.
    set_sprite_offsets_upright();

    // This call does not return, so the lines below run only with the switch released.
    if (test_switch_held())
        run_power_on_eeprom_test();
    // 0x3C00 is 30 << 9: the flip setting is byte 30 of the EEPROM.
    uint8_t flip = read_eeprom_byte(0x3C00);
    read_watchdog();
    run_boot_tests(flip);
}

[[noreturn]] void restart_main_loop_steps()
{
    set_status_register(0x2600);
    deliver_interrupts();
    bus_write_byte(0x603A00, 0x00);
    run_main_loop();
}

// Joins the boot after the flip step, so the flip registers and sprite offsets keep what they held
// before the restart.
[[noreturn]] void restart_with_memory_tests_steps()
{
    set_status_register(0x2600);
    deliver_interrupts();
    bus_write_byte(0x603A00, 0x00);
    run_boot_tests_after_restart();
}

} // namespace

// 0x001000
void reset_entry() { reset_steps(); }

// 0x001EA4
void restart_with_memory_tests() { restart_with_memory_tests_steps(); }

// 0x001EBC
void restart_main_loop() { restart_main_loop_steps(); }

// 0x001E90
void mask_interrupts()
{
    uint16_t previous = get_status_register();
    set_status_register(0x2600);
    deliver_interrupts();
    // ORing can only raise the mask: level 0 becomes 6, but level 1 becomes 7. The other status
    // bits return to their earlier values.
    set_status_register(uint16_t(previous | 0x0600));
    deliver_interrupts();
}

// 0x001E9A
void unmask_interrupts()
{
    // Clears the mask to level 0 rather than restoring the level from before mask_interrupts, so
    // pairs of the two calls do not nest: the inner unmask already lets interrupts in.
    uint16_t previous = get_status_register();
    set_status_register(0x2000);
    deliver_interrupts();
    set_status_register(uint16_t(previous & 0xF8FF));
    deliver_interrupts();
}

// The board's endless loop. It keeps reading the watchdog, as the program's
// other halts do, so that the runtime's frame watchdog stops the program with
// its report instead of the process hanging without a word.
// 0x001ED4
void loop_forever()
{
    for (;;)
        read_watchdog();
}

// Either outcome leaves a test pattern in the chip, so the old settings are lost;
// finish_eeprom_test writes the factory settings after a pass.
void run_power_on_eeprom_test()
{
    draw_boot_screen();
    print_boot_text(boot_texts_power_on);
    copy_boot_colours(0x140000, boot_colours_0);
    enable_eeprom_writes();

    write_eeprom_pattern(false);
    bool failed = eeprom_pattern_differs(false);
    if (!failed) {
        write_eeprom_pattern(true);
        failed = eeprom_pattern_differs(true);
    }
    disable_eeprom_writes();
    finish_eeprom_test(failed);
}

// A failure ends here in an endless loop that keeps the watchdog read. A pass needs writes enabled
// again, because the pattern test disabled them.
void finish_eeprom_test(bool failed)
{
    if (failed) {
        draw_boot_screen();
        print_boot_text(boot_texts_eeprom_bad);
        for (;;)
            read_watchdog();
    }
    enable_eeprom_writes();
    write_factory_settings();
    wait_eeprom_ready();
    write_eeprom_checksums(factory_image_checksum());
    wait_eeprom_ready();
    disable_eeprom_writes();
    wait_test_switch_release();
}

void wait_test_switch_release()
{
    draw_boot_screen();
    print_boot_text(boot_texts_release_switch);
    // A short delay before the switch is looked at again; the request to release it is printed
    // only if it is still held.
    for (int i = 0; i < 160; ++i)
        read_watchdog();
    if (test_switch_held()) {
        print_boot_text(boot_texts_switch_held);
        for (;;) {
            idle_point_hook(test_switch_release_wait);
            uint8_t status = read_status_byte();
            deliver_interrupts();
            if (status & 0x80)
                break;
            read_watchdog();
        }
    }
    boot_with_eeprom_flip();
}

// Reads the flip byte afresh, since the factory settings have just replaced byte 30.
void boot_with_eeprom_flip() { run_boot_tests(read_eeprom_byte(0x3C00)); }

void run_boot_tests(uint8_t flip)
{
    uint8_t b = 0;
    if (flip != 0) {
        set_sprite_offsets_flipped();
        b = 3;
    }
    // Any nonzero flip gives b = 3, which puts 1 in 0x603D00 and 3 in 0x5A0009; upright puts 0 in
    // both.
    bus_write_byte(0x603D00, b & 1);
    bus_write_byte(0x5A0009, b);
    run_boot_tests_after_restart();
}

void run_boot_tests_after_restart()
{
    uint32_t* error_word = cell(cell_error_word);
    *error_word = 0;
    test_ram_longs(0, palette_ram_start, 0x001CC4, error_word);
    test_tile_ram_first(0, 0x600000, 0x001CC8, error_word);
    test_tile_ram_bytes(0, 0x601000, 0x001CC8, error_word);
    test_tile_ram_bytes(0, 0x602000, 0x001CC8, error_word);
    // The tile RAM at 0x600000 is tested before this call fills it with the blank screen.
    draw_boot_screen();
    print_boot_text(boot_texts_memory_tests);
    test_ram_longs(3, work_ram_start, 0x001CCC, error_word);
    test_ram_longs(3, sprite_ram_start, 0x001CD0, error_word);

    // Each read lets the sound board run on; a board that never starts
    // stops the program with a report instead of holding it for ever.
    uint8_t reply = bus_read_byte(0x5C0601);
    // The read above counts as the first, so the program stops once 250000 reads have all shown
    // bit 7 clear. When the bit is set, the reply's low two bits join the error word.
    for (uint32_t reads = 1; !(reply & 0x80); ++reads) {
        if (reads >= sound_board_wait_reads)
            stop_68000("the sound board does not start; its reply latch 0x5C0601 still reads", reply,
                       " after the boot waited 16 seconds of the board's time");
        reply = bus_read_byte(0x5C0601);
    }
    *error_word = ((*error_word << 1) | (reply & 3)) << 1;

    uint32_t* sums[4] = {cell(cell_sum_0), cell(cell_sum_1), cell(cell_sum_2), cell(cell_sum_3)};
    // Each call shifts the error word once, so a mismatch in entry 0 ends up as bit 4 and one in
    // entry 3 as bit 1. The table order therefore fixes the meaning of these bits.
    for (uint32_t entry = 0; entry < 4; ++entry)
        check_rom_chip(rom_checksum_table_address + 10 * entry, error_word, sums[entry]);

    bool bad = validate_eeprom();
    report_hardware_errors(*error_word, bad, uint16_t(*sums[0]), uint16_t(*sums[1]), uint16_t(*sums[2]),
                           uint16_t(*sums[3]));
}

// A table entry is 10 bytes: the start address (long), the number of blocks (word) and the address
// of the expected sum (long). The sum keeps 16 bits and wraps.
void check_rom_chip(uint32_t entry, uint32_t* error_word, uint32_t* sum)
{
    uint32_t start = m68k_read_long(entry);
    uint16_t blocks = m68k_read_word(entry + 4);
    uint32_t expected_at = m68k_read_long(entry + 6);
    uint16_t total = 0;
    for (uint32_t block = 0; block < blocks; ++block) {
        // The chip's bytes lie at every second address, so 4096 of them span the 8192 bytes that
        // start advances by.
        for (uint32_t i = 0; i < 4096; ++i)
            total = uint16_t(total + bus_read_byte(start + 2 * i));
        read_watchdog();
        start += 8192;
    }
    *sum = total;
    if (total != m68k_read_word(expected_at))
        *error_word |= 1;
    *error_word <<= 1;
}

void draw_boot_screen()
{
    copy_boot_colours(0x140000, boot_colours_0);
    copy_boot_colours(0x140020, boot_colours_1);
    // Six more copies fill 0x140040 to 0x1400FF, which makes eight palettes; the rest up to
    // 0x140FFF is cleared to 0.
    for (uint32_t copy = 0; copy < 6; ++copy)
        copy_boot_colours(0x140040 + 0x20 * copy, boot_colours_0);
    for (uint32_t a = 0x140100; a < 0x141000; a += 2)
        bus_write_word(a, 0, lane_both);
    read_watchdog();
    // Each cell is two bytes, attribute then tile. Tile 0x10 in all 2048 cells blanks the text
    // left by an earlier screen.
    for (uint32_t a = 0x600000; a < 0x601000; a += 2) {
        bus_write_byte(a, 0x00);
        bus_write_byte(a + 1, 0x10);
    }
}

// Each string starts with a word offset from 0x600000 and a colour word. A '/' leads to the next
// such header and '?' ends the list.
void print_boot_text(uint32_t list)
{
    uint32_t p = list;
    for (;;) {
        uint32_t position = 0x600000 + m68k_read_word(p);
        uint16_t colour = m68k_read_word(p + 2);
        p += 4;
        for (;;) {
            uint8_t ch = *m68k_byte_pointer(p++);
            if (ch == '?')
                return;
            if (ch == '/')
                break;
            // The low three colour bits go to the top of the attribute byte: colour 3 gives 0x60.
            bus_write_byte(position, uint8_t((colour & 7) << 5));
            // Tiles follow the character codes from '0' on: '0' is tile 0 and 'A' (0x41) is tile
            // 0x11.
            bus_write_byte(position + 1, uint8_t(ch - 0x30));
            position += 2;
        }
    }
}

// Unlike print_boot_text, the attribute is written as given and holds for the whole text, and '/'
// is followed by a full address instead of an offset and colour.
uint32_t print_test_text(uint8_t attribute, uint32_t tile_address, uint32_t text)
{
    uint32_t p = text;
    uint32_t position = tile_address;
    for (;;) {
        uint8_t ch = *m68k_byte_pointer(p++);
        if (ch == '?')
            return position;
        if (ch == '/') {
            position = m68k_read_long(p);
            p += 4;
            continue;
        }
        bus_write_byte(position, attribute);
        bus_write_byte(position + 1, uint8_t(ch - 0x30));
        position += 2;
    }
}
