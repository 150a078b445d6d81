// Runs the synthetic board paced (no --fast) through the host's frame
// callback and measures the frame start times against the board's grid of
// 16.896 ms (101376 / 6 MHz): mean and worst deviation, and the CPU used.
//
//   host_pacing_benchmark [FRAMES]   (default 600)
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

#include "bench/host/bench_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/video/renderer.h"

namespace {

std::vector<uint64_t> starts;
size_t wanted_frames;

void paced_frame()
{
    run_host_frame();
    // The host frame has paced: the next board frame starts now.
    starts.push_back(SDL_GetPerformanceCounter());
    if (starts.size() >= wanted_frames)
        switch_to_main_fiber();
}

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace

int main(int argc, char** argv)
{
    wanted_frames = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 600;
    if (wanted_frames < 10)
        wanted_frames = 10;
    std::string folder = make_bench_folder();
    load_bench_pack(folder + "/dustmoor.assets");
    if (const char* message = start_game_program(false, true)) {
        std::fprintf(stderr, "The game does not start: %s\n", message);
        return 1;
    }
    reset_renderer();
    board.video_callback_early = early_video_callback;
    board.video_callback_late = late_video_callback;
    board.frame_callback = paced_frame;
    starts.reserve(wanted_frames);

    double cpu_start = cpu_seconds(), wall_start = now_seconds();
    start_program_fiber();
    double cpu = cpu_seconds() - cpu_start, wall = now_seconds() - wall_start;

    // Deviations from the grid that the first measured start lays down.
    double frequency = double(SDL_GetPerformanceFrequency());
    double period = 101376.0 / 6000000.0;
    double sum = 0, worst = 0;
    for (size_t k = 1; k < starts.size(); ++k) {
        double at = double(starts[k] - starts[0]) / frequency;
        double deviation = std::fabs(at - double(k) * period);
        sum += deviation;
        if (deviation > worst)
            worst = deviation;
    }
    size_t n = starts.size() - 1;
    std::printf("paced: %zu frames in %.3f s (%.4f frames a second; the board's 59.1856)\n", starts.size(), wall,
                double(n) / (double(starts.back() - starts[0]) / frequency));
    std::printf("frame starts against the 16.896 ms grid: mean deviation %.1f us, worst %.1f us\n", sum / double(n) * 1e6,
                worst * 1e6);
    std::printf("CPU while paced: %.3f s of %.3f s (%.1f%%)\n", cpu, wall, cpu / wall * 100.0);
    std::string remove = "rm -rf '" + folder + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
