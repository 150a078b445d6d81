#include "assets/prepare.h"

#include "assets/archive_library.h"
#include "assets/assets_finding.h"
#include "assets/assets_paths.h"
#include "assets/rom_set_import.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void progress(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The failure, and the advice for what it lacks: a usable set, the library
// that reads a 7z set, or none where the set was good and the pack's folder
// is at fault (the message names it and the reason).
void report_wrong_input(const char* message, rom_set_failure failure)
{
    char advice[200] = " Pick MAME's dustmoor set (4 Players ver MXC): dustmoor.zip, dustmoor.7z or its folder.";
    if (failure == rom_set_failure::library)
        std::snprintf(advice, sizeof advice, " Install libarchive (%s), or pick a zip of the same set: dustmoor.zip.",
                      archive_library_file);
    else if (failure == rom_set_failure::pack_write)
        advice[0] = 0;
    std::printf("wrong-input game %s.%s\n", message[0] ? message : "No ROM set there", advice);
    std::fflush(stdout);
}

} // namespace

bool has_prepare_option(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--prepare") == 0)
            return true;
    return false;
}

int run_prepare(int argc, char** argv)
{
    // The last --game wins; a --game with nothing behind it gives nothing.
    const char* game = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc)
            game = argv[++i];
        else if (std::strncmp(argv[i], "--game=", 7) == 0)
            game = argv[i] + 7;
    }

    char* data = assets_data_folder();
    char pack[assets_path_size];
    bool pack_path_fits = format_path(pack, sizeof pack, "%sdustmoor.assets", data ? data : "");
    std::free(data);

    progress("progress 0.1 Looking for the game's assets\n");
    if (!pack_path_fits) {
        report_wrong_input("The data folder's path is too long for the assets pack", rom_set_failure::pack_write);
        return 2;
    }
    if (can_open_for_reading(pack)) {
        const char* failure = load_game_assets(pack);
        if (!failure) {
            progress("progress 1 Already built\n");
            return 0;
        }
        std::fprintf(stderr, "%s: %s\n", pack, failure);
    }
    if (!game) {
        progress("--prepare takes the ROM set: --game=dustmoor.zip\n");
        return 3;
    }
    progress("progress 0.3 Taking the graphics and sounds out of the ROM set\n");
    char message[700];
    if (find_rom_set(game, nullptr, 0, pack, message, sizeof message)) {
        progress("progress 1 The graphics and sounds are ready\n");
        return 0;
    }
    report_wrong_input(message, last_rom_set_failure);
    return 2;
}
