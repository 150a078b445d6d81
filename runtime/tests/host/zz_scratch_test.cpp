/*
 * Plays the campaign's input script through a watched boot and prints stage, mode, phase and
 * joined whenever one of the first three changes, as a probe with no expectations of its own.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"
namespace {
input_script* script = nullptr;
int ls=-1, lm=-1, lp=-1;
void on_frame(int frame)
{
    // Ends the boot once the frame number passes 30300.
    if (frame > 30300) { boot_probe.done = true; return; }
    flow_bytes f = read_flow_bytes();
    // A change of joined alone prints nothing.
    if (f.stage != ls || f.mode != lm || f.phase != lp) { printf("frame %d stage %d mode %d phase %d joined %d\n", frame, f.stage, f.mode, f.phase, f.joined); ls=f.stage; lm=f.mode; lp=f.phase; }
    feed_script(script, board.frame_count);
}
TEST(scratch, probe)
{
    std::string folder = make_test_folder("scratch80c");
    char message[256];
    write_text(folder + "/campaign.script", campaign_script());
    script = read_script((folder + "/campaign.script").c_str(), message, sizeof message);
    run_watched_boot(campaign_program(), 30300, on_frame, nullptr);
}
}
