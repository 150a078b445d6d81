#include "runtime/tests/host/campaign_probe.h"

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/test_files.h"

namespace {

input_script* script = nullptr;

} // namespace

child_result play_probed_campaign(const std::string& folder, int max_frames, void (*on_frame)(int), bool* halted)
{
    return run_in_child([&] {
        char message[256];
        write_text(folder + "/campaign.script", campaign_script());
        script = read_script((folder + "/campaign.script").c_str(), message, sizeof message);
        *halted = run_watched_boot(campaign_program(), max_frames, on_frame, script ? nullptr : message);
    });
}

void feed_probed_campaign_script() { feed_script(script, board.frame_count); }

bool campaign_stage_left(uint8_t stage)
{
    static bool in_stage = false;
    const flow_bytes flow = read_flow_bytes();
    const bool now = flow.mode == 2 && flow.stage == stage;
    const bool left = in_stage && !now;
    in_stage = now;
    if (left)
        boot_probe.done = true;
    return left;
}
