// The ER5911 serial EEPROM: a state machine over the edges of chip select and
// clock that the 68000 program drives through the output port 0x1C0201.
#include "runtime/src/eeprom_serial.h"

#include "runtime/src/board.h"

namespace {

// The chip's time: the board clock plus the idle cycles that repeated polls
// at one board time have added.
uint64_t chip_time()
{
    return board.cpu_time + board.poll_idle_cycles;
}

void select_rises()
{
    eeprom_serial_record& chip = board.eeprom;
    if (chip.eeprom_state == eeprom_idle)
        chip.eeprom_state = eeprom_selected;
}

void select_falls()
{
    board.eeprom.eeprom_state = eeprom_idle;
}

// An opcode-0 command: the address field's bits 7-8 say which.
void run_control_command(uint32_t address)
{
    eeprom_serial_record& chip = board.eeprom;
    switch ((address >> 7) & 3) {
    case 0:
        chip.eeprom_write_protected = 1;
        break;
    case 3:
        chip.eeprom_write_protected = 0;
        break;
    case 2:
        if (!chip.eeprom_write_protected) {
            for (uint32_t i = 0; i < eeprom_size; ++i)
                board.eeprom_image[i] = 0xFF;
            chip.eeprom_busy_until = chip_time() + eeprom_erase_cycles;
            chip.eeprom_state = eeprom_busy;
            return;
        }
        break;
    default:
        break;
    }
    chip.eeprom_state = eeprom_idle;
}

void clock_rises()
{
    eeprom_serial_record& chip = board.eeprom;
    switch (chip.eeprom_state) {
    case eeprom_selected: {
        // The start bit: only a 1, once the chip is no longer busy, and not at
        // the very time chip select rose.
        uint64_t now = chip_time();
        if (chip.data_in == 1 && now >= chip.eeprom_busy_until && now > chip.eeprom_select_time) {
            chip.eeprom_state = eeprom_command;
            chip.bit_count = 0;
            chip.input_register = 0;
        }
        break;
    }
    case eeprom_command:
        chip.input_register = chip.input_register * 2 + chip.data_in;
        chip.bit_count += 1;
        if (chip.bit_count == 11) {
            chip.address = chip.input_register & 0x1FF;
            uint32_t opcode = (chip.input_register >> 9) & 3;
            if (opcode == 2) {
                chip.eeprom_state = eeprom_reading;
                chip.bit_count = 0;
                chip.output_register = 0;
                chip.first_read_rise = 1;
            } else if (opcode == 1 || opcode == 3) {
                chip.eeprom_state = eeprom_writing;
                chip.bit_count = 0;
                chip.output_register = 0;
            } else {
                run_control_command(chip.address);
            }
        }
        break;
    case eeprom_reading:
        if (chip.first_read_rise) {
            // Ones follow the byte's bits, as on every later rise.
            chip.first_read_rise = 0;
            chip.output_register =
                (uint32_t(board.eeprom_image[chip.address & 0x7F]) << 24) | 0x00FFFFFFu;
        } else {
            chip.output_register = (chip.output_register << 1) | 1u;
        }
        break;
    case eeprom_writing:
        chip.output_register = chip.output_register * 2 + chip.data_in;
        chip.bit_count += 1;
        if (chip.bit_count == 8) {
            if (chip.eeprom_write_protected) {
                chip.eeprom_state = eeprom_idle;
            } else {
                board.eeprom_image[chip.address & 0x7F] = uint8_t(chip.output_register & 0xFF);
                chip.eeprom_busy_until = chip_time() + eeprom_write_cycles;
                chip.eeprom_state = eeprom_busy;
            }
        }
        break;
    default:
        break;
    }
}

} // namespace

void reset_eeprom_serial()
{
    board.eeprom = {};
    board.eeprom.eeprom_state = eeprom_idle;
    board.eeprom.eeprom_write_protected = 0;
}

void eeprom_port_write(uint8_t value)
{
    // The port's own poll step: repeated accesses at one board time count as
    // idle cycles of the chip.
    if (board.cpu_time == board.last_poll_time)
        board.poll_idle_cycles += 16;
    board.last_poll_time = board.cpu_time;

    eeprom_serial_record& chip = board.eeprom;
    uint8_t select = (value >> 1) & 1;
    if (select != chip.chip_select) {
        chip.chip_select = select;
        if (select) {
            chip.eeprom_select_time = chip_time();
            select_rises();
        } else {
            select_falls();
        }
    }

    uint8_t clock = (value >> 2) & 1;
    if (clock != chip.clock) {
        chip.clock = clock;
        if (clock)
            clock_rises();
    }

    // Stored last: a clock edge samples the data bit of the previous write.
    chip.data_in = value & 1;
}

uint8_t eeprom_data_out()
{
    const eeprom_serial_record& chip = board.eeprom;
    if (chip.eeprom_state != eeprom_reading)
        return 1;
    return uint8_t(chip.output_register >> 31);
}

bool eeprom_ready(uint64_t eeprom_time)
{
    return eeprom_time >= board.eeprom.eeprom_busy_until;
}
