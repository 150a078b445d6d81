// The window itself is not built yet: the search it begins with runs, and
// when it finds no set the user is told in the log.
#include "assets/rom_set_window.h"

#include "assets/rom_set_import.h"

#include <cstdio>
#include <cstring>

bool run_rom_set_window(const char*, const char* base_path, const char* data_folder, const char* pack_path,
                        const char* last_pack_message, const char* game_path)
{
    char message[600];
    const char* places[2] = {base_path ? base_path : "", nullptr};
    int place_count = 1;
    if (data_folder && std::strcmp(data_folder, places[0]) != 0)
        places[place_count++] = data_folder;
    if (find_rom_set(game_path, places, place_count, pack_path, message, sizeof message))
        return true;
    if (!message[0] && last_pack_message && last_pack_message[0])
        std::snprintf(message, sizeof message, "dustmoor.assets: %s", last_pack_message);
    std::fprintf(stderr, "No ROM set was found (dustmoor.zip, dustmoor.7z, or the folder rom, beside the game)%s%s\n",
                 message[0] ? ". " : "", message);
    return false;
}
