/*
 * Settles which assets the game runs with and loads them. find_game_assets tries a pack beside the
 * program, then one in the data folder, then assets folders upward from the program and in the
 * working folder, and last the ROM set window, stopping at the first that serves. try_pack loads
 * the pack as part of its test, whereas the other routes only choose a path, which
 * load_game_assets loads at the end. A pack's load failure is kept in pack_failure, which the
 * window is given and last_pack_message returns.
 */
#include "assets/assets_finding.h"

#include "assets/folder/folder_build.h"

#include "assets/assets_pack.h"
#include "assets/assets_paths.h"
#include "assets/rom_set_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

char pack_failure[400];

bool file_is_there(const char* folder, const char* name)
{
    char path[assets_path_size];
    return format_path(path, sizeof path, "%s/%s", folder, name) && is_regular_file(path, nullptr) &&
           can_open_for_reading(path);
}

char* copy_text(const char* text, const char* suffix)
{
    size_t length = std::strlen(text), more = std::strlen(suffix);
    char* copy = static_cast<char*>(std::malloc(length + more + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        std::memcpy(copy + length, suffix, more + 1);
    }
    return copy;
}

// True means that the pack is already loaded and its path is in the caller's buffer. A pack that
// cannot be opened is passed over silently, while one that fails to load leaves its message in
// pack_failure.
bool try_pack(const char* place, char* path, size_t path_size)
{
    char pack[assets_path_size];
    if (!format_path(pack, sizeof pack, "%sdustmoor.assets", place) || !can_open_for_reading(pack))
        return false;
    if (const char* message = load_game_assets(pack)) {
        std::fprintf(stderr, "%s: %s\n", pack, message);
        std::snprintf(pack_failure, sizeof pack_failure, "%.399s", message);
        return false;
    }
    return format_path(path, path_size, "%s", pack);
}

} // namespace

char* assets_base_path()
{
    char exe[assets_path_size];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink adds no terminator and cuts a long path without an error, so a result that fills
    // all the room it was given counts as cut and gives none.
    if (length <= 0 || size_t(length) >= sizeof exe - 1)
        return nullptr;
    exe[length] = 0;
    exe[folder_part_length(exe)] = 0;
    return exe[0] ? copy_text(exe, "") : nullptr;
}

char* assets_data_folder()
{
    const char* data = std::getenv("BRIMVAULT_DATA");
    if (data && data[0]) {
        char last = data[std::strlen(data) - 1];
        return copy_text(data, last == '/' || last == '\\' ? "" : "/");
    }
    return assets_base_path();
}

const char* last_pack_message() { return pack_failure; }

bool is_assets_folder(const char* folder)
{
    static const char* const files[] = {"data/layout.txt", "tiles/tiles.txt", "sprites/sprites.txt",
                                        "sound_data/layout.txt", "eeprom.txt"};
    for (const char* file : files)
        if (!file_is_there(folder, file))
            return false;
    return true;
}


const char* load_game_assets(const char* path)
{
    // A file is read as a pack, so that its faults are named as a pack's;
    // anything else is built as an assets folder.
    if (is_regular_file(path, nullptr))
        return read_assets_pack(path);
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    return build_folder_assets(path, targets);
}

bool find_game_assets(const char* game_path, char* path, size_t path_size, const char** message)
{
    *message = nullptr;
    pack_failure[0] = 0;
    if (path_size > 0)
        path[0] = 0;
    char* base = assets_base_path();
    char* data = assets_data_folder();
    // With no known program folder the text is empty, and the pack's name is then relative to the
    // working folder.
    const char* base_text = base ? base : "";
    bool data_is_separate = data && std::strcmp(data, base_text) != 0;
    bool found = try_pack(base_text, path, path_size) || (data_is_separate && try_pack(data, path, path_size));
    bool chosen = found;

    // Assets folders beside the program and in its three nearest parents.
    char folder[assets_path_size];
    if (!chosen && format_path(folder, sizeof folder, "%s", base_text)) {
        // Level 0 is the program's own folder. From "/a/b/" the steps below drop the slash and
        // then "b", leaving "/a/"; "/" becomes empty, which ends the search early.
        for (int level = 0; level < 4 && folder[0] && !chosen; ++level) {
            char candidate[assets_path_size];
            if (format_path(candidate, sizeof candidate, "%sassets", folder) && is_assets_folder(candidate))
                chosen = format_path(path, path_size, "%s", candidate);
            size_t length = std::strlen(folder);
            if (length > 0 && folder[length - 1] == '/')
                --length;
            while (length > 0 && folder[length - 1] != '/')
                --length;
            folder[length] = 0;
        }
    }
    if (!chosen && is_assets_folder("assets"))
        chosen = format_path(path, path_size, "assets");
    if (!chosen) {
        char pack[assets_path_size];
        const char* place = data ? data : base_text;
        if (format_path(pack, sizeof pack, "%sdustmoor.assets", place) &&
            run_rom_set_window(rom_set_window_title, base_text, data, pack, pack_failure[0] ? pack_failure : nullptr,
                               game_path))
            chosen = format_path(path, path_size, "%s", pack);
    }
    // A found pack was loaded by try_pack, so loading it here would do the work twice.
    if (chosen && !found)
        *message = load_game_assets(path);
    if (chosen && !*message)
        std::fprintf(stderr, "Assets: %s\n", path);
    std::free(base);
    std::free(data);
    return chosen;
}
