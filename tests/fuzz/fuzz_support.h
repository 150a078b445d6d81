// What the libFuzzer targets share: a private folder for the readers that
// take a path, the input written there as a file, and the small pack layout
// the pack loader is fuzzed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets_loader.h"

// The target's own temporary folder, made on first use and removed at exit.
const std::string& fuzz_folder();

// Writes the bytes whole as the file at `path`, replacing it.
void write_fuzz_file(const std::string& path, const uint8_t* data, size_t size);

// Two small regions, the second kept in pieces, with a layout of three spans:
// the same loader as the game's pack, on inputs a fuzzer can grow.
extern const assets_spec small_pack_spec;
// The first region's image and presence map (the second has none).
void small_pack_targets(assets_region_target targets[assets_max_regions]);

// Writes an assets folder of the forged ROM set: what the folder's text
// files refer to (sheets, WAV files, the music list) is all there. None, or
// the failure's text.
const char* write_forged_assets_folder(const std::string& folder);

// The text files of an assets folder but the program data's ("eeprom.txt",
// "sounds/samples.txt", ...), sorted: the folder text target's first byte
// chooses among them.
std::vector<std::string> folder_text_files(const std::string& folder);
