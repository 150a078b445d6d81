// Finding the user's ROM set (dustmoor.zip, dustmoor.7z or a folder),
// converting it into the regions and writing the assets pack.
#pragma once

#include "assets/assets_loader.h"

#include <cstddef>

// Searches the game path (when given), then each place (a folder prefix
// ending with "/", or empty for the working folder); converts the first set
// found and writes the pack. False with the last failure in the message
// buffer, which stays empty when no set was found at all.
bool find_rom_set(const char* game_path, const char* const* places, int place_count, const char* pack_path,
                  char* message, size_t message_size);
// What the last failed search or conversion lacked, for the advice the
// launcher gives with its message.
enum class rom_set_failure {
    set,        // a usable set (not the set, damaged, missing, ...)
    library,    // libarchive, to read a 7z set
    pack_write, // the pack could not be written: the set itself was good
};
extern rom_set_failure last_rom_set_failure;

bool find_rom_set_in(const char* place, const char* pack_path, char* message, size_t message_size);
bool convert_rom_set(const char* set_path, const char* pack_path, char* message, size_t message_size);
const char* take_assets_from_rom_set(const char* set_path, const assets_region_target* targets);
bool is_7z_name(const char* path);
