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
// (default 1000) frames are timed after 20 unmeasured ones. Each line gives the
// median frame time (the machine may be shared with other work), the mean and
// the best. The renderer is single-threaded: it runs on one core.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/src/board.h"
#include "runtime/src/video/renderer.h"
#include "runtime/tests/video/video_fixtures.h"

using namespace video_fixtures;

namespace {

// Runs the scene and returns the median microseconds per frame (the machine
// may be shared: the median is what one frame takes; the mean is printed too).
double run(const char* name, void (*set_up)(), void (*step)(int), int frames)
{
    reset_renderer();
    set_up();
    std::vector<uint32_t> frame(frame_pixel_count);
    std::vector<double> times;
    times.reserve(frames);
    using clock = std::chrono::steady_clock;
    uint64_t hash = 0;
    const int warm_up = 20;
    for (int n = 0; n < warm_up + frames; ++n) {
        step(n);
        auto start = clock::now();
        capture_video_state();
        render_video(frame.data());
        auto elapsed = clock::now() - start;
        if (n >= warm_up)
            times.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
        hash ^= picture_hash(frame.data());
    }
    double mean = 0;
    for (double t : times)
        mean += t;
    mean /= frames;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-12s %8.1f us per frame (median; mean %.1f, best %.1f; %d frames, %d columns, hash mix %016llx)\n",
                name, median, mean, times.front(), frames, get_wide_picture().width,
                static_cast<unsigned long long>(hash));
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
        std::printf("goal: typical frame at most 100 us: %s\n", typical <= 100.0 ? "met" : "not met");
    }
    if (wanted("worst")) {
        double worst = run("worst", set_up_worst_scene, step_worst_scene, frames);
        std::printf("goal: worst case at most 500 us: %s\n", worst <= 500.0 ? "met" : "not met");
    }
    return 0;
}
