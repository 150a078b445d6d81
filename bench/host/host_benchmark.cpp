// Runs the headless arcade program on the synthetic pack with --fast and all
// three hash files and prints its frames a second; then runs the same frames
// in this process and splits one frame's time into the 68000 program, the
// renderer, the sound board and the hashes.
//
//   host_benchmark [FRAMES]        (default 3000)
//   host_benchmark --pack PATH     writes the synthetic pack and exits
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/host/bench_support.h"
#include "runtime/src/board.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/video/renderer.h"
#include "runtime/tests/host/boot_pack.h"
#include "sound/sound_board.h"

namespace {

struct frame_timing {
    uint64_t frames;
    uint64_t limit;
    double render;
    double sound;
    double hashes;
    double host_total; // everything outside the 68000 program
    double entered;    // time at which the runtime left the 68000 program this frame
};
frame_timing timing;
uint32_t frame_pixels[frame_pixel_count];


void early_callback()
{
    timing.entered = now_seconds();
    double start = timing.entered;
    capture_video_state();
    timing.render += now_seconds() - start;
}

void late_callback()
{
    double start = now_seconds();
    render_video(frame_pixels);
    timing.render += now_seconds() - start;
}

uint64_t hash_sink;

void frame_callback()
{
    double start = now_seconds();
    run_sound_frame(board.cpu_time);
    double sounded = now_seconds();
    hash_sink ^= board_state_hash() ^ picture_hash(frame_pixels) ^ sound_output_hash() ^ sound_ram_hash();
    double end = now_seconds();
    timing.sound += sounded - start;
    timing.hashes += end - sounded;
    timing.host_total += end - timing.entered;
    if (++timing.frames >= timing.limit)
        switch_to_main_fiber();
}

double run_program(const std::string& program, const std::string& folder, uint64_t frames, int* status)
{
    std::string script = folder + "/run.script";
    if (std::FILE* file = std::fopen(script.c_str(), "w")) {
        std::fprintf(file, "%llu end\n", (unsigned long long)(frames - 1));
        std::fclose(file);
    }
    std::string pack = folder + "/dustmoor.assets";
    std::string hashes = folder + "/h.txt", video = folder + "/v.txt", sound = folder + "/s.txt";
    double start = now_seconds();
    pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(126);
        execl(program.c_str(), program.c_str(), "--assets", pack.c_str(), "--script", script.c_str(), "--fast",
              "--hashes", hashes.c_str(), "--video-hashes", video.c_str(), "--sound-hashes", sound.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return now_seconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--pack") == 0) {
        const char* message = write_boot_pack(argv[2]);
        if (message)
            std::fprintf(stderr, "%s: %s\n", argv[2], message);
        return message ? 1 : 0;
    }
    uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3000;
    if (frames < 10)
        frames = 10;
    std::string folder = make_bench_folder();
    load_bench_pack(folder + "/dustmoor.assets");

    int status = 0;
    double seconds = run_program(DUSTMOOR_ARCADE_PROGRAM, folder, frames, &status);
    std::printf("dustmoor-arcade --fast, three hash files: %llu frames in %.3f s, %.0f frames a second (exit %d)\n",
                (unsigned long long)frames, seconds, double(frames) / seconds, status);

    // The same frames in this process, timed piece by piece.
    timing = {};
    timing.limit = frames;
    if (const char* message = start_game_program(false, true)) {
        std::fprintf(stderr, "The game does not start: %s\n", message);
        return 1;
    }
    reset_renderer();
    board.video_callback_early = early_callback;
    board.video_callback_late = late_callback;
    board.frame_callback = frame_callback;
    double start = now_seconds();
    start_program_fiber();
    double total = now_seconds() - start;
    double n = double(timing.frames);
    double program = total - timing.host_total;
    std::printf("in-process: %llu frames, %.0f frames a second; one frame:\n", (unsigned long long)timing.frames,
                n / total);
    std::printf("  68000 program %8.2f us\n", program / n * 1e6);
    std::printf("  renderer      %8.2f us\n", timing.render / n * 1e6);
    std::printf("  sound board   %8.2f us\n", timing.sound / n * 1e6);
    std::printf("  hashes        %8.2f us\n", timing.hashes / n * 1e6);
    std::printf("(hash mix %016llx)\n", (unsigned long long)hash_sink);
    std::string remove = "rm -rf '" + folder + "'";
    return std::system(remove.c_str()) == 0 && status == 0 ? 0 : 1;
}
