/*
 * Looks for a ROM set, converts it and writes the assets pack. find_rom_set tries the path it is
 * given, then the places; a candidate goes to convert_rom_set, which unpacks a 7z first, has
 * take_assets_from_rom_set fill the targets and writes the pack last. Failures come back in the
 * caller's buffer, with their kind in last_rom_set_failure, and a later failure overwrites both.
 * The ROM images, board.program_rom and the extraction record are shared, so conversions must run
 * one at a time.
 */
#include "assets/rom_set_import.h"

#include "assets/assets_pack.h"
#include "assets/assets_paths.h"
#include "assets/rom_set.h"
#include "assets/rom_set_7z.h"
#include "runtime/src/board.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

rom_set_failure last_rom_set_failure = rom_set_failure::set;

namespace {

// The failure of a conversion as the user reads it: "Not the set: " before
// the texts that say the set is the wrong one, the place it concerns behind
// it and the reason, where there is one, in brackets after that, the first
// letter made uppercase.
void compose_failure(char* message, size_t message_size, const char* text, const char* place,
                     const char* reason = nullptr)
{
    bool wrong_set = is_wrong_rom_set_message(text) || is_wrong_7z_message(text);
    std::snprintf(message, message_size, "%s%s%s%s%s%s%s", wrong_set ? "Not the set: " : "", text, place ? ": " : "",
                  place ? place : "", reason ? " (" : "", reason ? reason : "", reason ? ")" : "");
    // "no such file" becomes "No such file: PATH"; a text behind "Not the set: " keeps its own
    // case.
    if (message[0] >= 'a' && message[0] <= 'z')
        message[0] = char(message[0] - 'a' + 'A');
    std::fprintf(stderr, "%s\n", message);
}

} // namespace

// Goes by the name alone and wants something before the ending: "a.7Z" counts, ".7z" does not.
bool is_7z_name(const char* path)
{
    size_t length = std::strlen(path);
    return length >= 4 && path[length - 3] == '.' && path[length - 2] == '7' &&
           (path[length - 1] == 'z' || path[length - 1] == 'Z');
}

const char* take_assets_from_rom_set(const char* set_path, const assets_region_target* targets)
{
    const char* message = read_rom_set(set_path);
    if (!message) {
        // The board points at the program image only during the load; the lines after it undo this
        // on failure as well as success.
        board.program_rom = program_rom;
        uint8_t* images[assets_max_regions] = {program_rom, sound_rom, tile_rom, sprite_rom, sample_rom, factory_eeprom};
        message = load_from_region_images(assets_pack_spec, images, targets);
    }
    std::memset(program_rom, 0, sizeof program_rom);
    board.program_rom = nullptr;
    return message;
}

bool convert_rom_set(const char* set_path, const char* pack_path, char* message, size_t message_size)
{
    last_rom_set_failure = rom_set_failure::set;
    std::fprintf(stderr, "The assets out of the ROM set %s into %s\n", set_path, pack_path);
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    const char* failure = nullptr;
    if (is_7z_name(set_path)) {
        char folder[assets_path_size];
        int folder_length = int(folder_part_length(pack_path));
        // Prefix and name are joined without a separator: a folder part "data/" gives
        // "data/dustmoor-7z/", so the files are unpacked beside the pack, not beside the archive.
        if (!format_path(folder, sizeof folder, "%.*sdustmoor-7z/", folder_length, pack_path)) {
            compose_failure(message, message_size, path_too_long_message(pack_path), nullptr);
            return false;
        }
        static extraction_record record;
        if (const char* extraction = extract_7z_archive(set_path, folder, record)) {
            compose_failure(message, message_size, extraction, set_path);
            if (is_missing_library_message(extraction))
                last_rom_set_failure = rom_set_failure::library;
            return false;
        }
        // Drops the closing "/" for read_rom_set. The record has its own copy of the path, so the
        // removal still works; it comes before the failure is looked at, so that a bad set's files
        // go too.
        folder[std::strlen(folder) - 1] = 0;
        failure = take_assets_from_rom_set(folder, targets);
        remove_extracted_files(record);
    } else {
        failure = take_assets_from_rom_set(set_path, targets);
    }
    if (failure) {
        // The set named, unless the message names the archive it concerns itself.
        compose_failure(message, message_size, failure, is_damaged_entry_message(failure) ? nullptr : set_path);
        return false;
    }
    // Reached only once the regions are filled, so a set that fails leaves an existing pack alone.
    set_aside_damaged_pack(pack_path);
    if (const char* written = write_assets_pack(pack_path)) {
        compose_failure(message, message_size, written, pack_path, assets_pack_write_reason);
        last_rom_set_failure = rom_set_failure::pack_write;
        return false;
    }
    std::fprintf(stderr, "The assets pack written (version %08X)\n", assets_layout_version());
    return true;
}

// The first candidate that opens decides for this place: when dustmoor.zip opens but fails,
// dustmoor.7z and the folder are not tried. With no candidate the message stays as it was, so an
// earlier failure survives.
bool find_rom_set_in(const char* place, const char* pack_path, char* message, size_t message_size)
{
    char path[assets_path_size];
    if (format_path(path, sizeof path, "%sdustmoor.zip", place) && can_open_for_reading(path))
        return convert_rom_set(path, pack_path, message, message_size);
    if (format_path(path, sizeof path, "%sdustmoor.7z", place) && can_open_for_reading(path))
        return convert_rom_set(path, pack_path, message, message_size);
    char folder[assets_path_size];
    if (format_path(folder, sizeof folder, "%srom", place) &&
        ((format_path(path, sizeof path, "%s/dustmoor.zip", folder) && can_open_for_reading(path)) ||
         (format_path(path, sizeof path, "%s/q17mxc02.8e", folder) && can_open_for_reading(path))))
        return convert_rom_set(folder, pack_path, message, message_size);
    return false;
}

bool find_rom_set(const char* game_path, const char* const* places, int place_count, const char* pack_path,
                  char* message, size_t message_size)
{
    if (message_size > 0)
        message[0] = 0;
    last_rom_set_failure = rom_set_failure::set;
    if (game_path) {
        char path[assets_path_size];
        const char* set = game_path;
        struct stat info;
        if (!format_path(path, sizeof path, "%s/dustmoor.zip", game_path)) {
            compose_failure(message, message_size, path_too_long_message(game_path), nullptr);
        } else if (stat(game_path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
            // Nothing there: not a set of the wrong version.
            compose_failure(message, message_size, "no such file", game_path);
        } else {
            // For a game path "x.zip" that is a file, "x.zip/dustmoor.zip" does not open, so the
            // path itself is converted.
            if (can_open_for_reading(path))
                set = path;
            else if (format_path(path, sizeof path, "%s/dustmoor.7z", game_path) && can_open_for_reading(path))
                set = path;
            if (convert_rom_set(set, pack_path, message, message_size))
                return true;
        }
    }
    // A failed game path does not end the search. When a place then succeeds, the buffer still
    // holds the older failure, so it counts only on false.
    for (int i = 0; i < place_count; ++i)
        if (places[i] && find_rom_set_in(places[i], pack_path, message, message_size))
            return true;
    return false;
}
