// The campaign played in a child process under a frame probe: the two-player
// campaign script, written into a test folder, fed by the probe.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

// Writes the campaign script into `folder`, reads it into `*script` (which
// the probe feeds) and boots the campaign pack for up to `max_frames`
// frames under `on_frame`, in a child; `*halted` (shared with the child)
// tells whether the board halted.
child_result run_campaign_under_probe(const std::string& folder, int max_frames, void (*on_frame)(int),
                                      input_script** script, bool* halted);

// A suite of one probed campaign run whose frames go into `*record` (a
// record with `frames` and `halted` first): `play` runs it once for the
// suite, `played_through` tells each test whether it went through every
// frame and ended (its probe set done) before `max_frames`.
template <typename record_type, record_type** record>
struct campaign_probe_suite : shared_record_suite<record_type, record> {
    using shared = shared_record_suite<record_type, record>;
    inline static std::string folder;
    inline static child_result result;
    static void play(const char* name, int max_frames, void (*on_frame)(int), input_script** script)
    {
        folder = make_test_folder(name);
        shared::SetUpTestSuite();
        if (*record == nullptr)
            return;
        (*record)->frames = 0;
        (*record)->halted = false;
        result = run_campaign_under_probe(folder, max_frames, on_frame, script, &(*record)->halted);
    }
    static void TearDownTestSuite()
    {
        shared::TearDownTestSuite();
        remove_folder(folder);
    }
    static testing::AssertionResult played_through(int max_frames)
    {
        if (*record == nullptr)
            return testing::AssertionFailure() << "no shared record";
        testing::AssertionResult ran = ran_every_frame(result, (*record)->halted, (*record)->frames, (*record)->frames);
        if (!ran)
            return ran;
        if ((*record)->frames >= max_frames)
            return testing::AssertionFailure() << "the run went on to its last frame, " << max_frames;
        return testing::AssertionSuccess();
    }
};
