// An assets pack made from the boot fixture's program data and factory
// EEPROM, for runs of the real programs.
#pragma once

// Writes the pack; returns the failure's text, or none.
const char* write_boot_pack(const char* path);
