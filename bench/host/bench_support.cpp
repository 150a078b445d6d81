/*
 * Prepares synthetic packs and runs the game program inside a benchmark's own process. A scripted
 * run goes through three calls in order: the first resets the shared host state and reads the
 * script, the second opens the window and hooks the callbacks, and the last closes the window and
 * frees the script. The child runner wraps such a run in a fork, so the parent gets only an exit
 * status back.
 */
#include "bench/host/bench_support.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "assets/assets_finding.h"
#include "runtime/src/board.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/m68k_runtime.h"
#include "tests/support/boot_pack.h"

std::string make_bench_folder()
{
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/dustmoor_host_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return folder;
}

void load_bench_pack(const std::string& pack)
{
    if (const char* message = write_boot_pack(pack.c_str())) {
        std::fprintf(stderr, "%s: %s\n", pack.c_str(), message);
        std::exit(1);
    }
    if (const char* message = load_game_assets(pack.c_str())) {
        std::fprintf(stderr, "%s: %s\n", pack.c_str(), message);
        std::exit(1);
    }
}

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool start_script_run(const std::string& pack, const std::string& script)
{
    if (const char* message = load_game_assets(pack.c_str())) {
        std::printf("FAILED: %s: %s\n", pack.c_str(), message);
        return false;
    }
    char message[256];
    // The reset comes before the script is read, since clearing host afterwards would lose the
    // script pointer.
    host = {};
    host_options = {};
    host_options.fast = true;
    host.script = read_script(script.c_str(), message, sizeof message);
    if (!host.script) {
        std::printf("FAILED: %s\n", message);
        return false;
    }
    host.script_end_frame = script_end_frame(host.script);
    return true;
}

bool start_game_in_window(void (*video_early)(), void (*video_late)(), void (*frame_end)())
{
    open_window();
    if (const char* failure = start_game_program(false, true)) {
        std::printf("FAILED: the game does not start: %s\n", failure);
        return false;
    }
    load_eeprom_file(nullptr);
    start_run_video();
    apply_vsync(false);
    board.video_callback_early = video_early;
    board.video_callback_late = video_late;
    start_script_input();
    board.frame_callback = frame_end;
    return true;
}

void end_script_run()
{
    close_window();
    free_script(host.script);
    host.script = nullptr;
}

int run_in_sdl_child(const std::function<bool()>& run)
{
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        bool ran = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (!ran)
            std::printf("FAILED: SDL does not start: %s\n", SDL_GetError());
        else
            ran = run();
        SDL_Quit();
        std::fflush(stdout);
        // _exit skips the exit handlers and static destructors copied from the parent. It does not
        // flush stdio either, hence the flush just before.
        _exit(ran ? 0 : 1);
    }
    int wait_status = 0;
    if (child < 0 || waitpid(child, &wait_status, 0) != child)
        return -1;
    // A child ended by signal 6 gives 134.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}
