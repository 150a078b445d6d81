// The settings EEPROM as the 68000 program drives it, bit by bit through the
// port byte 0x1C0201 and the status byte 0x1C0103: the bit shifter, reading
// and writing bytes, write protection, checksums, the factory settings, the
// validation and the two EEPROM jobs of the main loop.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// The factory settings image in the program data.
constexpr uint32_t factory_settings_image = 0x019A52;

// Sends the top (cells 5/6) + 1 bits of the cell-8 word, most significant
// first; leaves 0xFFFF in cells 5 and 6.
void send_eeprom_bits();
uint8_t read_eeprom_byte(uint16_t address_word);
void read_eeprom_image();
void write_eeprom_byte(uint16_t address_word, uint8_t value);
void enable_eeprom_writes();
void disable_eeprom_writes();
void end_eeprom_command();
void wait_eeprom_ready();
uint16_t factory_image_checksum();
uint16_t staging_image_checksum();
void write_factory_settings();
void write_settings_from_staging();
void write_eeprom_checksums(uint16_t sum);
// True when the EEPROM's image is bad (sum or signature).
bool validate_eeprom();
void save_eeprom_job(uint8_t parameter);    // job 29
void recheck_eeprom_job(uint8_t parameter); // job 30
