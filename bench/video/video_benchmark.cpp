// video_benchmark [FRAMES [empty|"empty, kept"|typical|worst]]: microseconds per rendered
// frame, the early and the late video step (capture_video_state and
// render_video), for three scenes (set up in runtime/tests/video/video_fixtures.cpp):
//
//   empty:   cleared chips: three layers of transparent cells and no sprite,
//            the renderer's fixed cost; "empty, kept" the same with the output
//            kept from frame to frame (keep_frame_output), as the host renders.
//   typical: the board's 288 columns; layer 0 a sparse text layer, layer 1 a
//            full playfield scrolled per line, layer 2 a full background with
//            one scroll value; 48 sprites (2 x 2 to 4 x 4 tiles, a third of them
//            zoomed, a few shadows); each frame the scroll moves, one column of
//            layer 1 is rewritten and 16 colours change.
//   worst:   the 512-column wide picture (margins 112 and 112, the narrow layer
//            shifted over 40 lines); every cell of all three layers rewritten
//            each frame; layers 1 and 2 scrolled per column and per line (mode
//            7) with new values each frame; 128 sprites of 4 x 4 tiles zoomed
//            to 95 x 95 pixels (zoom word 43), about ten times the picture's
//            area, some flipped, mirrored or shadowed; the whole palette and the
//            dimming level changed each frame, so all 6,144 colours are
//            converted.
//
// The chip state is changed between frames outside the timed part; FRAMES
// (default 1000) frames are timed after 20 unmeasured ones. Each frame is
// timed twice: by the thread's CPU time (what the renderer itself took; other
// work on a shared machine does not count) and by the wall clock. Each line
// gives the median frame time and its spread (best, the 10th and 90th
// percentiles and the worst), and the mean. The goals are on the CPU time's
// median. The renderer is single-threaded: it runs on one core.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/video/renderer.h"
#include "runtime/tests/video/video_fixtures.h"

using namespace video_fixtures;

namespace {

double thread_cpu_microseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

double wall_microseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

// The median of the times, printed with their spread and mean.
double print_times(const char* clock_name, std::vector<double> times)
{
    double mean = 0;
    for (double t : times)
        mean += t;
    mean /= double(times.size());
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median = times[n / 2];
    std::printf("  %-10s %8.1f us median (best %.1f, 10%% %.1f, 90%% %.1f, worst %.1f; mean %.1f)\n", clock_name,
                median, times.front(), times[n / 10], times[n * 9 / 10], times.back(), mean);
    return median;
}

// Runs the scene and returns the median thread CPU microseconds per frame.
double run(const char* name, void (*set_up)(), void (*step)(int), int frames)
{
    reset_renderer();
    set_up();
    std::vector<uint32_t> frame(frame_pixel_count);
    std::vector<double> cpu_times, wall_times;
    cpu_times.reserve(frames);
    wall_times.reserve(frames);
    uint64_t hash = 0;
    const int warm_up = 20;
    for (int n = 0; n < warm_up + frames; ++n) {
        step(n);
        const double wall_start = wall_microseconds(), cpu_start = thread_cpu_microseconds();
        capture_video_state();
        render_video(frame.data());
        const double cpu = thread_cpu_microseconds() - cpu_start, wall = wall_microseconds() - wall_start;
        if (n >= warm_up) {
            cpu_times.push_back(cpu);
            wall_times.push_back(wall);
        }
        hash ^= picture_hash(frame.data());
    }
    std::printf("%-12s %d frames, %d columns, hash mix %016llx\n", name, frames, get_wide_picture().width,
                static_cast<unsigned long long>(hash));
    const double median = print_times("CPU time", cpu_times);
    print_times("wall time", wall_times);
    return median;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames <= 0)
        frames = 1000;
    const char* only = argc > 2 ? argv[2] : "";
    auto wanted = [only](const char* name) { return *only == 0 || std::strcmp(only, name) == 0; };
    if (wanted("empty"))
        run("empty", clear_chip_state, [](int) {}, frames);
    if (wanted("empty, kept")) {
        keep_frame_output(true);
        run("empty, kept", clear_chip_state, [](int) {}, frames);
        keep_frame_output(false);
    }
    if (wanted("typical")) {
        double typical = run("typical", set_up_typical_scene, step_typical_scene, frames);
        std::printf("goal: typical frame at most 80 us of CPU: %.1f, %s\n", typical, typical <= 80.0 ? "met" : "not met");
    }
    if (wanted("worst")) {
        double worst = run("worst", set_up_worst_scene, step_worst_scene, frames);
        std::printf("goal: worst case at most 400 us of CPU: %.1f, %s\n", worst, worst <= 400.0 ? "met" : "not met");
    }
    return 0;
}
