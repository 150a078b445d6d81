/*
 * Takes the program from its command line to its exit. run_host reads options, script, settings
 * and assets, opens the window, starts the board, then loads the EEPROM and opens the sound, and
 * only then lets the 68000 program run on its fiber with run_host_frame as the frame callback. The
 * steps share the two records defined here, host_options and host, so each must come after those
 * that fill what it reads. A failed step ends the process through fatal_error. A normal run ends
 * in shut_down, which exits, so run_host returns to its caller only after writing an assets pack.
 */
#include "runtime/src/host/host_main.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets_finding.h"
#include "assets/assets_pack.h"
#include "assets/rom_set_window.h"
#include "runtime/src/board.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_services.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/host/rom_set_window_host.h"
#include "runtime/src/host/sound_output.h"
#include "runtime/src/host/start_up_steps.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/video/renderer.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#endif

host_options_record host_options;
host_objects_record host;

namespace {

// The format must hold one %s when `second` is null and two otherwise. A text too long for the
// buffer is cut.
[[noreturn]] void fatal_error_with(const char* format, const char* first, const char* second = nullptr)
{
    char text[2400];
    if (second)
        std::snprintf(text, sizeof text, format, first, second);
    else
        std::snprintf(text, sizeof text, format, first);
    fatal_error(text);
}

// A file's path in the data folder ("%s" with the empty text when there is none).
void data_file_path(char* path, const char* data, const char* name)
{
    // The folder's text already ends in a separator, so the two are simply joined. `path` must
    // have room for host_path_size characters.
    std::snprintf(path, host_path_size, "%s%s", data ? data : "", name);
}

void start_sdl()
{
    // Audio is not asked for here: the sound output is opened later, and not at all in a --fast
    // run.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        fatal_error_with("The window cannot be opened: %s", SDL_GetError());
    int mappings = SDL_GameControllerNumMappings();
    SDL_version version{};
    SDL_GetVersion(&version);
    std::fprintf(stderr, "SDL %d.%d.%d\n", version.major, version.minor, version.patch);
    std::fprintf(stderr, "Game controllers: %d mappings\n", mappings);
}

void load_assets()
{
    if (host_options.assets) {
        // The loader returns null on success and the reason otherwise.
        if (const char* message = load_game_assets(host_options.assets))
            fatal_error_with("The game's assets in %s cannot be read: %s", host_options.assets, message);
        return;
    }
    char path[host_path_size];
    const char* message = nullptr;
    rom_set_window_title = window_title;
    rom_set_window_display = show_rom_set_window;
    // A false result ends the program quietly with status 0, whereas a message left after a true
    // result is fatal.
    if (!find_game_assets(host_options.game, path, sizeof path, &message)) {
        SDL_Quit();
        std::exit(0);
    }
    if (message)
        fatal_error_with("The game's assets in %s cannot be read: %s", path, message);
}

// Also used for each multiplayer start, with service off. A null result means that the program was
// started.
void start_board(bool service)
{
    if (const char* message = start_game_program(service, true))
        fatal_error_with("The game does not start: %s", message);
}

[[noreturn]] void shut_down()
{
    // The EEPROM is saved before anything is torn down. SDL's objects are then released while SDL
    // still runs, and SDL_Quit comes last.
    save_eeprom_file();
    bool hashes_written = close_hash_files();
    detach_script_pads();
    // Takes null too, so a run without a script needs no test here.
    free_script(host.script);
    host.script = nullptr;
    close_sound_output();
    close_gamepad_slots();
    if (host.glyph_sheet)
        SDL_FreeSurface(host.glyph_sheet);
    host.glyph_sheet = nullptr;
    close_window();
    SDL_Quit();
    std::fflush(stderr);
    // A hash file cut short by a failed write must not pass as a finished run.
    std::exit(hashes_written ? 0 : 1);
}

} // namespace

int run_host(int argc, char** argv)
{
    set_up_log();
    read_host_options(argc, argv);
    gather_gamepad_mappings();
    start_sdl();

    // A script is read first: a host-input script takes the player's files
    // as a player's run does, any other script runs on the defaults.
    if (host_options.script) {
        char message[256];
        host.script = read_script(host_options.script, message, sizeof message);
        if (!host.script)
            fatal_error(message);
        host.script_end_frame = script_end_frame(host.script);
    }

    // Owned here, and freed on both ways out of its use: after the pack is written or once the
    // EEPROM path is built.
    char* data = get_data_folder();
    char path[host_path_size];
    if (!host.script || host.script->host_input) {
        data_file_path(path, data, "controls.ini");
        read_controls_file(path);
#if !DUSTMOOR_ARCADE
        data_file_path(path, data, "dustmoor.ini");
        read_settings_file(path);
#endif
    }

    load_assets();
    // Writing a pack needs the loaded assets but no window, board or sound, so the run stops here.
    if (host_options.write_pack) {
        if (const char* message = write_assets_pack(host_options.write_pack)) {
            // The reason, where the message alone does not say it, in brackets after it.
            char text[600];
            if (assets_pack_write_reason)
                std::snprintf(text, sizeof text, "%s (%s)", message, assets_pack_write_reason);
            else
                std::snprintf(text, sizeof text, "%s", message);
            fatal_error_with("%s: %s", host_options.write_pack, text);
        }
        std::free(data);
        free_script(host.script);
        SDL_Quit();
        return 0;
    }
    open_window();
    start_board(host_options.service);

    // A file named on the command line wins. Without one, a scripted run passes null and so does
    // not start from the player's dustmoor.nv.
    if (host_options.eeprom) {
        load_eeprom_file(host_options.eeprom);
    } else if (!host_options.script) {
        data_file_path(path, data, "dustmoor.nv");
        load_eeprom_file(path);
    } else {
        load_eeprom_file(nullptr);
    }
    std::free(data);

    start_run_video();

#if DUSTMOOR_ARCADE
    apply_vsync(!host_options.fast);
#else
    // May be null, in which case the message below gives the bare file name. SDL allocates the
    // text, so SDL_free releases it.
    char* base = SDL_GetBasePath();
    if (!reset_front_end(base))
        std::fprintf(stderr, "%starnwickports.bmp cannot be read: the splash is left black\n", base ? base : "");
    load_glyph_sheet(base);
    SDL_free(base);
    apply_vsync(settings.vsync && !host_options.fast);
#endif
    // A --fast run queues no sound, so it opens no device (whose close can
    // also wait for the device at exit).
    if (!host_options.fast)
        open_sound_output();

    if (host.script)
        start_script_input();
    // Set just before the fiber starts, when the window, the sound and the script that a frame may
    // use are in place.
    board.frame_callback = run_host_frame;

    start_program_fiber();
#if !DUSTMOOR_ARCADE
    // The fiber has returned here with a multiplayer game waiting: the board is started afresh and
    // run again. It is a loop because that game may end with another one pending.
    while (multiplayer_start_pending()) {
        freeze_eeprom_file();
        start_board(false);
        reset_renderer();
        start_multiplayer_game();
        clear_sound_output();
        // 0 means no frame paced yet, so the new game's first frame is not measured against the
        // old game's deadline.
        host.pace_deadline = 0;
        host.pause_request = false;
        start_program_fiber();
    }
#endif
    shut_down();
}
