// The window that asks the user for the ROM set when no assets were found.
#pragma once

// Searches the --game path, the base path and the data folder for the set
// and converts it into the pack at pack_path; true when the pack was written.
bool run_rom_set_window(const char* window_title, const char* base_path, const char* data_folder,
                        const char* pack_path, const char* last_pack_message, const char* game_path);
