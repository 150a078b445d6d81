// The factory EEPROM of an assets folder (eeprom.txt), and the file reader it
// shares with the sheet lists.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int factory_eeprom_size = 128;

// The message buffer of the EEPROM text and the sheet lists (512 bytes).
char* folder_text_message();

// Reads "%s/%s" (the folder, a name relative to it) whole, with a 0 byte
// added; the message "no %s in the assets" on failure (then *text is none).
const char* read_assets_file(const char* folder, const char* name, char** text, size_t* size);

// Fills the 128 bytes of the image from eeprom.txt, or returns the message.
const char* load_eeprom_text(const char* folder, uint8_t* image);
// The same on the file's text in memory.
const char* parse_eeprom_text(const char* text, size_t size, uint8_t* image);
