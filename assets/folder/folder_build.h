// Building the regions from an assets folder, and writing an assets folder
// from the load in force.
#pragma once

#include "assets/assets_loader.h"

// Loads the folder into the regions: program data, sheets, samples, sound
// data (with the music), the factory EEPROM, then the region runs. None, or
// the first loader's message.
const char* build_folder_assets(const char* folder, const assets_region_target* targets);

// Writes an assets folder (created when missing) from the finished load of
// the game's regions: every span of every region, so that building the
// folder again gives the same spans and bytes. The music is written as sound
// data bytes, with an empty music.txt. None, or a message.
const char* write_assets_folder(const char* folder);
