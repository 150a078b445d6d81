// The ER5911 serial EEPROM model: a state machine over the chip-select and
// clock edges of the output port 0x1C0200 that reads and writes eeprom_image,
// with the chip's write and erase times counted in 68000 cycles.
#pragma once

#include <cstdint>

// Cycles the chip stays busy after writing a byte and after erasing itself.
constexpr uint64_t eeprom_write_cycles = 28000;
constexpr uint64_t eeprom_erase_cycles = 128000;

// Puts the model in idle with writes allowed and every counter and time 0.
void reset_eeprom_serial();

// The port write of the byte 0x1C0201: bit 0 data in, bit 1 chip select, bit 2 clock.
void eeprom_port_write(uint8_t value);

// Data out as the status port reads it (bit 0 of 0x1C0103).
uint8_t eeprom_data_out();

// Ready as the status port reads it at this EEPROM time (cpu_time + poll_idle_cycles).
bool eeprom_ready(uint64_t eeprom_time);
