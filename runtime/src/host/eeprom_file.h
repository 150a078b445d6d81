// The EEPROM image file (dustmoor.nv or --eeprom): 128 raw bytes, loaded at
// start, saved 60 frames after the program last changed the EEPROM, at
// shutdown and when the pause menu opens; frozen while a network game runs.
#pragma once

#include <cstdint>

#include "runtime/src/board.h"
#include "runtime/src/host/host_state.h"

struct eeprom_file_record {
    char path[host_path_size];                  // empty: no file (a scripted run without --eeprom)
    uint8_t last_written[eeprom_size];          // as last read from or written to the file
    uint8_t last_seen[eeprom_size];             // as the previous frame saw it
    uint32_t countdown;                         // frames until the save; 0: nothing pending
    bool frozen;
    uint8_t own_image[eeprom_size];             // the player's own image while frozen
};
extern eeprom_file_record eeprom_file;

// Sets the file's path (none: no file) and loads it: exactly 128 bytes that
// pass the program's own check (sum and signature) replace eeprom_image; 128
// bytes that fail it are renamed to "%s.bad"; anything else leaves the file
// as it is. Both copies then hold the image in force and nothing is pending.
void load_eeprom_file(const char* path);

// Writes the image when it differs from the last one written: through
// "%s.new", flushed to the disk and renamed over the file, so that the old
// file stays whole until the new one is complete.
void save_eeprom_file();

// Once a frame: restarts the 60-frame countdown on a change and saves when
// it runs out; thaws a frozen file once no network game is active.
void update_eeprom_file(bool network_game_active);

// Saves the file and keeps the player's own image while a network game runs.
void freeze_eeprom_file();
