/*
 * Runs a program from its reset on the board and ends the run from a frame callback. The pieces
 * share one probe record: run_boot fills it before run_program starts, the reset wrapper calls the
 * caller's hook ahead of reset_entry, and the frame callback counts, reports the frame and then
 * switches to the main fiber once done is set or the limit is reached. The other helpers start
 * such a run with watches, print chosen frames and turn a child's outcome into a test result.
 */
#include "dustmoor/tests/flow_test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "dustmoor/flow/boot.h"

boot_probe_record boot_probe;

namespace {

void probe_frame()
{
    ++boot_probe.frames;
    if (boot_probe.on_frame)
        boot_probe.on_frame(boot_probe.frames);
    if (boot_probe.done || boot_probe.frames >= boot_probe.max_frames)
        switch_to_main_fiber();
}

void probed_reset()
{
    if (boot_probe.before_reset)
        boot_probe.before_reset();
    reset_entry();
}

} // namespace

void run_boot(int max_frames, void (*on_frame)(int), bool service, void (*before_reset)())
{
    boot_probe = {0, max_frames, false, on_frame, before_reset};
    run_program(probed_reset, probe_frame, service);
    // An observer hooked in before reset would otherwise stay on the board after the run.
    board.write_observer_hook = nullptr;
}

bool frame_to_record(int frame, int max_frames)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return false;
    }
    return true;
}

bool run_watched_boot(const synthetic_program& program, int max_frames, void (*on_frame)(int), const char* failure,
                      void (*watches)())
{
    load_boot_program_or_exit(program, failure);
    run_boot(max_frames, on_frame, false, watches);
    return halt_watch.halted;
}

void print_traced_frames(const char* variable, int frames, void (*print)(int frame))
{
    const char* trace = std::getenv(variable);
    if (!trace)
        return;
    int first = 1, last = frames, every = 1;
    std::sscanf(trace, "%d:%d:%d", &first, &last, &every);
    // The bounds are clamped and the step is at least 1: 0:500:0 with 300 frames prints 1 to 300,
    // and a lone 10 prints from 10 to the last.
    for (int f = std::max(first, 1); f <= std::min(last, frames); f += std::max(every, 1))
        print(f);
}

testing::AssertionResult ran_every_frame(const child_result& result, bool halted, int frames, int expected)
{
    if (result.exit_status != 0)
        return testing::AssertionFailure() << "the child exited with " << result.exit_status << ":\n"
                                           << result.error_text;
    if (result.error_text.find("68000 stopped") != std::string::npos)
        return testing::AssertionFailure() << "the 68000 program stopped:\n" << result.error_text;
    if (halted)
        return testing::AssertionFailure() << "the board halted at frame " << frames;
    if (frames != expected)
        return testing::AssertionFailure() << frames << " frames probed, not " << expected << ":\n"
                                           << result.error_text;
    return testing::AssertionSuccess();
}
