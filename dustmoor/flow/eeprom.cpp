// The settings EEPROM: commands are shifted out bit by bit (port values 0x12 /
// 0x13 with the clock low, 0x16 / 0x17 with it high, bit 0 the data), and the
// chip's data out and ready are read back in the status byte.
#include "dustmoor/flow/eeprom.h"

#include "dustmoor/flow/board_io.h"
#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Drives the serial EEPROM and keeps its 128-byte image consistent. Every command passes through
// shift_out and send_eeprom_bits, and a byte write also waits for the chip to become ready. The
// image holds settings in bytes 0-117, the inverted checksum in 118-119, a signature in 120-125
// and the checksum in 126-127; the writing routines each cover their own part, and validate_eeprom
// checks the whole. Writing needs enable_eeprom_writes first and disable_eeprom_writes afterwards.
// The two jobs at the end work with interrupts masked.
constexpr uint32_t eeprom_port = 0x1C0201;
// What the main loop's EEPROM read leaves in the job address register.
constexpr uint32_t eeprom_read_address_register = 0x01944A;

void port(uint8_t value) { bus_write_byte(eeprom_port, value); }

// Sends the top count_minus_one + 1 bits, highest first. The count goes into both cells because
// send_eeprom_bits takes its high byte from one and its low byte from the other.
void shift_out(uint16_t bits, uint16_t count_minus_one)
{
    *cell(cell_shift_count_low) = count_minus_one;
    *cell(cell_shift_count_high) = count_minus_one;
    *cell(cell_shift_bits) = (*cell(cell_shift_bits) & 0xFFFF0000u) | bits;
    send_eeprom_bits();
}

uint8_t signature_byte(uint32_t k)
{
    return uint8_t(k == 0 ? program_table_element(eeprom_signature_entries, 0)
                          : program_table_element(eeprom_signature_bytes, k - 1));
}

} // namespace

// The data bit is set with the clock low and held while the clock rises. Both count cells end at
// 0xFFFF, so they must be loaded again before each call.
void send_eeprom_bits()
{
    uint16_t count = uint16_t((*cell(cell_shift_count_high) & 0xFF00) | (*cell(cell_shift_count_low) & 0x00FF));
    uint16_t bits = uint16_t(*cell(cell_shift_bits));
    for (uint32_t i = 0; i <= count; ++i) {
        uint8_t bit = (bits >> 15) & 1;
        port(uint8_t(0x12 | bit));
        port(uint8_t(0x16 | bit));
        bits = uint16_t(bits << 1);
    }
    *cell(cell_shift_bits) = (*cell(cell_shift_bits) & 0xFFFF0000u) | bits;
    *cell(cell_shift_count_low) = 0xFFFF;
    *cell(cell_shift_count_high) = 0xFFFF;
}

// Six command bits 011000 are followed by the seven address bits at the top of address_word; its
// low nine bits are not sent. Byte 30 is thus passed as 30 << 9 = 0x3C00.
uint8_t read_eeprom_byte(uint16_t address_word)
{
    shift_out(0x6000, 5);
    shift_out(address_word, 6);
    uint8_t value = 0;
    for (int i = 0; i < 8; ++i) {
        port(0x12);
        value = uint8_t(value << 1);
        // The data bit is sampled while the clock is high, highest bit first.
        port(0x16);
        if (read_status_byte() & 0x01)
            value = uint8_t(value + 1);
    }
    port(0x12);
    port(0x14);
    port(0x10);
    return value;
}

void read_eeprom_image()
{
    for (uint32_t k = 0; k < 128; ++k)
        write_work_byte(settings_copy + k, read_eeprom_byte(uint16_t(k << 9)));
    *cell(cell_job_address) = eeprom_read_address_register;
}

// The command is 011100 here, one bit away from a read. Returning only when the chip is ready lets
// the caller send the next command at once.
void write_eeprom_byte(uint16_t address_word, uint8_t value)
{
    shift_out(0x7000, 5);
    shift_out(address_word, 6);
    for (int i = 7; i >= 0; --i) {
        uint8_t bit = (value >> i) & 1;
        port(uint8_t(0x12 | bit));
        port(uint8_t(0x16 | bit));
    }
    port(0x12);
    port(0x10);
    port(0x14);
    port(0x10);
    wait_eeprom_ready();
}

void enable_eeprom_writes()
{
    // Thirteen bits, as long as a read's command and address together: 0100110000000 enables
    // writes, and 0100000000000 in disable_eeprom_writes shuts them off.
    port(0x10);
    shift_out(0x4C00, 12);
    end_eeprom_command();
}

void disable_eeprom_writes()
{
    shift_out(0x4000, 12);
    end_eeprom_command();
}

void end_eeprom_command()
{
    port(0x12);
    port(0x10);
    port(0x14);
    port(0x10);
}

void wait_eeprom_ready()
{
    // Status bit 1 is the ready signal; the loop ends only when it is set.
    while (!(read_status_byte() & 0x02)) {
    }
}

uint16_t factory_image_checksum()
{
    uint16_t sum = 0;
    for (uint32_t k = 0; k < 120; ++k)
        sum = uint16_t(sum + *m68k_byte_pointer(factory_settings_image + k));
    for (uint32_t k = 0; k < 6; ++k)
        sum = uint16_t(sum + signature_byte(k));
    sum = uint16_t(sum + program_table_element(factory_defaults_last_word, 0));
    sum = uint16_t(sum + program_table_element(eeprom_image_checksum_last_byte, 0));
    return sum;
}

// Sums the stored checksum bytes too, so the result is right only if bytes 118, 119, 126 and 127
// of the staging image already add up to 510, as a sum and its complement do.
uint16_t staging_image_checksum()
{
    uint16_t sum = 0;
    for (uint32_t k = 0; k < 128; ++k)
        sum = uint16_t(sum + bus_read_byte(staging_image + k));
    return sum;
}

void write_factory_settings()
{
    // Stops at byte 117: bytes 118-119 and 126-127 are left for write_eeprom_checksums.
    for (uint32_t k = 0; k < 118; ++k) {
        write_eeprom_byte(uint16_t(k << 9), *m68k_byte_pointer(factory_settings_image + k));
        read_watchdog();
    }
    for (uint32_t k = 0; k < 6; ++k) {
        write_eeprom_byte(uint16_t((120 + k) << 9), signature_byte(k));
        read_watchdog();
    }
}

void write_settings_from_staging()
{
    for (uint32_t k = 0; k < 118; ++k) {
        write_eeprom_byte(uint16_t(k << 9), bus_read_byte(staging_image + k));
        read_watchdog();
    }
    for (uint32_t k = 120; k < 126; ++k) {
        write_eeprom_byte(uint16_t(k << 9), bus_read_byte(staging_image + k));
        read_watchdog();
    }
}

// Storing the complement keeps the total independent of the sum itself. For 0x1234 the bytes are
// 0x12 and 0x34 with 0xED and 0xCB; each pair adds up to 255, so the four always add 510 and the
// sum can cover its own bytes.
void write_eeprom_checksums(uint16_t sum)
{
    uint16_t complement = uint16_t(~sum);
    write_eeprom_byte(126 << 9, uint8_t(sum >> 8));
    read_watchdog();
    write_eeprom_byte(127 << 9, uint8_t(sum));
    read_watchdog();
    write_eeprom_byte(118 << 9, uint8_t(complement >> 8));
    read_watchdog();
    write_eeprom_byte(119 << 9, uint8_t(complement));
    read_watchdog();
}

// True means the image is bad. The sum runs over all 128 bytes, including the checksum and its
// complement.
bool validate_eeprom()
{
    uint16_t sum = 0;
    for (uint32_t k = 0; k < 128; ++k) {
        sum = uint16_t(sum + read_eeprom_byte(uint16_t(k << 9)));
        read_watchdog();
    }
    uint8_t high = read_eeprom_byte(126 << 9);
    read_watchdog();
    uint8_t low = read_eeprom_byte(127 << 9);
    read_watchdog();
    if (sum != uint16_t(high << 8 | low))
        return true;
    // The sum alone is not enough: an image of zeros adds up to 0 and matches its stored 0, so
    // only the signature can reject it.
    for (uint32_t k = 0; k < 6; ++k) {
        uint8_t stored = read_eeprom_byte(uint16_t((120 + k) << 9));
        read_watchdog();
        if (stored != signature_byte(k))
            return true;
    }
    return false;
}

// Masking keeps interrupts of level 6 and below from breaking into a bit sequence on the port. The
// staging image must be complete, since both the checksum and the settings come from it.
void save_eeprom_job(uint8_t)
{
    mask_interrupts();
    set_vertical_blank_interrupt(false);
    enable_eeprom_writes();
    // The new checksum goes in before the settings, so a save cut off between the two is rejected
    // by validate_eeprom unless the old and new sums are equal.
    write_eeprom_checksums(staging_image_checksum());
    wait_eeprom_ready();
    write_settings_from_staging();
    wait_eeprom_ready();
    disable_eeprom_writes();
    unmask_interrupts();
    set_vertical_blank_interrupt(true);
    write_work_byte(pending_jobs, 0);
}

void recheck_eeprom_job(uint8_t parameter)
{
    mask_interrupts();
    set_vertical_blank_interrupt(false);
    // The argument and command are written before the answer is read from 0x1C0800, of which only
    // the low byte is kept.
    write_work_byte(calc_device_argument + 1, parameter); // the argument's low byte
    write_work_word(calc_device_command, 0);
    uint8_t answer = uint8_t(bus_read_word(0x1C0800, lane_both));
    bool bad = validate_eeprom();
    // Interrupts are still masked at this point; this routine does not unmask them itself.
    finish_eeprom_recheck(answer, bad);
}
