// The user's ROM set (MAME's set "4 Players ver MXC"): its eleven files,
// checked by size and CRC-32, read out of a zip archive or a folder and
// assembled into the board's ROM images.
#pragma once

#include <cstddef>
#include <cstdint>

struct rom_row {
    const char* name;
    uint32_t crc;
    uint32_t size;
};

constexpr int rom_row_count = 11;
extern const rom_row rom_rows[rom_row_count];

// No file of the set is larger than this.
constexpr uint32_t largest_rom_file = 0x100000;
// A zip (or any whole file read as a set's archive) larger than this is
// refused before it is read.
constexpr uint64_t largest_rom_archive = 64ull << 20;

// The 68000 program as a straight image (the byte at address A at index A),
// filled by read_rom_set and needed only while a set is converted.
extern uint8_t program_rom[0xC0000];

// The CRC-32 of zip archives (reflected polynomial 0xEDB88320).
uint32_t crc32_of(const uint8_t* bytes, size_t length);

// Reads a regular file of 1 to `limit` bytes whole; none when it cannot (the
// caller frees the buffer with free).
uint8_t* read_whole_file(const char* path, uint64_t limit, size_t* size);

// Fills program_rom, sound_rom, tile_rom, sprite_rom, sample_rom and
// factory_eeprom from a zip archive or a folder. Returns a message, or none.
// A failed read leaves the images as they were.
const char* read_rom_set(const char* path);

// Whether a message of read_rom_set says that the path is not the set (as
// opposed to a failure of the machine, such as memory).
bool is_wrong_rom_set_message(const char* message);

// Whether a message of read_rom_set says that an entry of a zip is the
// set's file but damaged ("the entry NAME of ARCHIVE is damaged (...)"); it
// names its archive itself.
bool is_damaged_entry_message(const char* message);
