// Where the game's assets come from: a pack, an assets folder or the ROM set.
#pragma once

#include "assets/assets_loader.h"

#include <cstddef>

// The program's own folder, ending with "/" (a new text, freed with free),
// or none when it cannot be told.
char* assets_base_path();
// The folder that BRIMVAULT_DATA names, with "/" added unless it ends in "/"
// or "\", else the program's own folder; a new text or none.
char* assets_data_folder();

// Finds and loads the assets: a pack beside the program or in the data
// folder, an assets folder beside the program, above it or in the working
// folder, else the ROM set (the --game path, when given). False when no
// assets were chosen; true with their path in the buffer and, in `message`,
// none or the failure of their load.
bool find_game_assets(const char* game_path, char* path, size_t path_size, const char** message);

// A pack (by its tag) is read as a pack; anything else is built as an assets folder.
const char* load_game_assets(const char* path);

bool is_assets_folder(const char* folder);

// The last message of a pack that was found and failed to load (or empty).
const char* last_pack_message();
