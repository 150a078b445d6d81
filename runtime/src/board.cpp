// The board record and its reset.
#include "runtime/src/board.h"

#include <cstring>

#include "runtime/src/eeprom_serial.h"

board_record board;

uint8_t tile_rom[tile_rom_size];
uint8_t sprite_rom[sprite_rom_size];
uint8_t sound_rom[sound_rom_size];
uint8_t sample_rom[sample_rom_size];
uint8_t factory_eeprom[eeprom_size];

// Clears field by field instead of wiping the record, because program_rom and the callbacks must
// outlive a reset.
void reset_board()
{
    std::memset(board.work_ram, 0, sizeof board.work_ram);
    std::memset(board.palette_ram, 0, sizeof board.palette_ram);
    std::memset(board.tile_ram, 0, sizeof board.tile_ram);
    std::memset(board.sprite_ram, 0, sizeof board.sprite_ram);
    std::memset(board.eeprom_image, 0, sizeof board.eeprom_image);
    board.vt7310_latches = {};
    std::memset(board.sprite_buffer, 0, sizeof board.sprite_buffer);
    std::memset(board.vs7320_registers, 0, sizeof board.vs7320_registers);
    board.video_bits_1c0200 = 0;
    board.shadow_level = 0;
    std::memset(board.priority_registers, 0, sizeof board.priority_registers);

    reset_eeprom_serial();
    std::memset(board.io_ram_1c0500, 0, sizeof board.io_ram_1c0500);
    std::memset(board.sound_latches, 0, sizeof board.sound_latches);
    board.watchdog_accesses = 0;
    board.watchdog_baseline = 0;
    // Hooks have to be connected after the reset, not before. Until a read hook is set, the bus
    // reads program_rom directly.
    board.rom_read_hook = nullptr;
    board.rom_miss_hook = nullptr;
    board.write_observer_hook = nullptr;
    board.watchdog_hook = nullptr;
    board.sound_catch_up_hook = nullptr;
    board.z80_irq_hook = nullptr;

    // The inputs are active low, so 0xFF means nothing is pressed.
    for (int i = 0; i < 5; ++i)
        board.input_ports[i] = 0xFF;
    // Nonzero is the released test switch, which status_byte reports as bit 7.
    board.input_ports[5] = 1;

    board.irq_pending = false;
    board.cpu_time = 0;
    board.last_poll_time = 0;
    board.poll_idle_cycles = 0;
    board.frame_count = 0;
    // factory_eeprom must be filled before the reset, or the board starts with whatever that array
    // holds.
    std::memcpy(board.eeprom_image, factory_eeprom, sizeof board.eeprom_image);
}
