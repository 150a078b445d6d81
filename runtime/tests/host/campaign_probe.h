// Probed campaign runs: the two-player campaign script played on the
// campaign pack in a child process, under a frame probe that the test gives.
#pragma once

#include <cstdint>
#include <string>

#include "dustmoor/tests/flow_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

// Plays the campaign in a child process with the script written into
// `folder`, calling `on_frame` every frame (which feeds the script through
// feed_probed_campaign_script) for at most `max_frames`; `*halted`, in memory
// shared with the child, tells whether the board halted.
child_result play_probed_campaign(const std::string& folder, int max_frames, void (*on_frame)(int), bool* halted);
void feed_probed_campaign_script();
// For an on_frame, once a frame: whether the game has just left its play of
// `stage`, which ends the run.
bool campaign_stage_left(uint8_t stage);

// A suite over one probed campaign run whose frames go into `*record` (a
// record_type with `frames` and `halted`): SetUpTestSuite calls play, each
// test's SetUp asserts played.
template <typename record_type, record_type** record>
struct probed_campaign_suite : shared_record_suite<record_type, record> {
    static inline std::string folder;
    static inline child_result result;
    static void play(const char* name, int max_frames, void (*on_frame)(int))
    {
        folder = make_test_folder(name);
        shared_record_suite<record_type, record>::SetUpTestSuite();
        if (*record == nullptr)
            return;
        (*record)->frames = 0;
        (*record)->halted = false;
        result = play_probed_campaign(folder, max_frames, on_frame, &(*record)->halted);
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<record_type, record>::TearDownTestSuite();
        remove_folder(folder);
    }
    // The run went through and ended before `max_frames`.
    static testing::AssertionResult played(int max_frames)
    {
        if (*record == nullptr)
            return testing::AssertionFailure() << "no shared record";
        const int frames = (*record)->frames;
        testing::AssertionResult ran = ran_every_frame(result, (*record)->halted, frames, frames);
        if (!ran)
            return ran;
        if ((*record)->frames >= max_frames)
            return testing::AssertionFailure() << "the run did not end before frame " << max_frames;
        return testing::AssertionSuccess();
    }
};
