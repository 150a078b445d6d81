// Assets packs made from synthetic program data and the boot fixture's
// factory EEPROM, for runs of the real programs.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// Paints the region images (indexed by region) before the pack is written:
// the graphics a test wants to see.
using pack_painter = void (*)(uint8_t* const* images);

// Writes a pack of the program's data, the boot fixture's factory EEPROM and
// zeros in every other region, after `paint` (or none); returns the
// failure's text, or none.
const char* write_program_pack(const char* path, const synthetic_program& program, pack_painter paint);

// The pack of boot_program().
const char* write_boot_pack(const char* path);

// The boot program with the checksum table of a ROM set's four program chips
// (the even and the odd bytes of each half of the program region, 48 blocks
// of 8 KB each), each chip's expected sum that of its bytes: the boot's ROM
// test reads the whole region through the program-ROM hook, as on a pack
// converted from a ROM set.
synthetic_program rom_set_boot_program();

// The pack of rom_set_boot_program().
const char* write_rom_set_boot_pack(const char* path);
