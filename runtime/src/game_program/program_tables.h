// The 68000 program's named data tables, program-ROM reads through the assets
// and the boot ROM test's fill bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// One named table: its copy is the run of bytes the assets held without a gap
// from its address when the tables were loaded (at most 64 KB), in program
// order. The copies of all tables share one heap block (they overlap), which
// ends with four zero bytes.
struct program_table_record {
    const char* name;
    uint32_t address;
    uint32_t element_size; // 1, 2, 4 or 10
    const uint8_t* copy;   // none until load_program_tables
    uint32_t copy_length;  // bytes copied from the assets, without the four zero bytes
};

constexpr int program_table_count = 254;
extern program_table_record program_table_records[program_table_count];

// Copies every table from the assets' program region, each byte once. Returns
// a message text, or none. The runtime calls it once per process; a further
// call drops the earlier copies and copies the tables again.
const char* load_program_tables();

// The record of the table at this 68000 address, or none.
program_table_record* find_program_table(uint32_t address);

// The element `index` of a table as a host value (elements of 1, 2 or 4
// bytes; of a 10-byte element, its first long). An index past the copy's whole
// elements reads the program data at the same 68000 address, big-endian, and 0
// for bytes the assets do not hold.
uint32_t program_table_element(const program_table_record& table, uint32_t index);

// The big-endian field of `width` bytes (1, 2 or 4) at byte `offset` of
// element `index`, read like program_table_element: from the copy while the
// element is a whole one of it, else from the program data.
uint32_t program_table_field(const program_table_record& table, uint32_t index, uint32_t offset,
                             uint32_t width);

// The rom_read_hook: the assets' byte, or on the boot path (SR 0x2600) the
// fill byte of a ROM chip whose sum the missing code bytes must make up.
const uint8_t* program_rom_byte(uint32_t address);

// Works out the fill bytes for the four checksummed ROM chips; false when a
// chip's sum cannot be met.
bool prepare_rom_test_fixups();

// One ROM chip of the boot test: every second byte from start below end.
struct rom_fill_record {
    uint32_t start;
    uint32_t end;
    uint32_t fill_address;
    uint8_t fill_byte;
};
constexpr int rom_checksum_entries = 4;
constexpr uint32_t rom_checksum_table = 0x001C8C;
extern rom_fill_record rom_fill_records[rom_checksum_entries];

// The sound board's reader of Z80 program bytes: a byte of sound_rom that the
// assets hold, or none.
const uint8_t* sound_rom_byte(uint32_t z80_address);

// One flag per Z80 address: set where the assets' sound region holds a byte.
extern uint8_t sound_presence_map[0x10000];
