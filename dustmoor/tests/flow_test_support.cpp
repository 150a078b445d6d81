#include "dustmoor/tests/flow_test_support.h"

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
    board.write_observer_hook = nullptr;
}
