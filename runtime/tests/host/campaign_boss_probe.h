// What the campaign's boss fights' probed runs share: the two-player
// campaign played in a child process under a frame probe until a stage's
// title, and the readings of the frames it left.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

// Whether a frame's flow shows stage `stage`'s title.
inline bool at_stage_title(const flow_bytes& s, uint8_t stage) { return s.mode == 2 && s.phase == 2 && s.stage == stage; }

// Plays the script `text` (written into `folder`, read into `*script` for
// `on_frame` to feed) on `program` under `on_frame`, which fills `record`
// and may end the run early, the record's frames and halted cleared first;
// prints the frames that DUSTMOOR_CAMPAIGN_BOSS_TRACE asks for through
// `print`. Whether the frames it played ran without a stop within
// `max_frames`.
template <typename record_type>
testing::AssertionResult play_boss_probe(record_type* record, const std::string& folder,
                                         const synthetic_program& program, const std::string& text, int max_frames,
                                         input_script** script, void (*on_frame)(int), void (*print)(int))
{
    record->frames = 0;
    record->halted = false;
    child_result result = run_in_child([&] {
        char message[256];
        write_text(folder + "/campaign.script", text);
        *script = read_script((folder + "/campaign.script").c_str(), message, sizeof message);
        record->halted = run_watched_boot(program, max_frames, on_frame, *script ? nullptr : message);
    });
    print_traced_frames("DUSTMOOR_CAMPAIGN_BOSS_TRACE", record->frames, print);
    return ran_every_frame(result, record->halted, record->frames, record->frames);
}

// Plays the campaign script (written into `folder`, read into `*script` for
// `on_frame` to feed) under `on_frame`, which fills `record` and ends the run
// at stage `stop_at_stage`'s title (at_stage_title); prints the frames that
// DUSTMOOR_CAMPAIGN_BOSS_TRACE asks for through `print`. Whether the run went
// on to that title without a stop within `max_frames`.
template <typename record_type>
testing::AssertionResult play_campaign_to_title(record_type* record, const std::string& folder, int max_frames,
                                                uint8_t stop_at_stage, input_script** script, void (*on_frame)(int),
                                                void (*print)(int))
{
    testing::AssertionResult went =
        play_boss_probe(record, folder, campaign_program(), campaign_script(), max_frames, script, on_frame, print);
    if (!went)
        return went;
    const flow_bytes& last = record->states[record->frames];
    if (!at_stage_title(last, stop_at_stage))
        return testing::AssertionFailure() << "stage " << int(stop_at_stage) << "'s title not reached in " << max_frames
                                           << " frames (stage " << int(last.stage) << ", phase " << int(last.phase)
                                           << "." << int(last.phase_step) << ")";
    return testing::AssertionSuccess();
}

// The first of the recorded frames from `from` on for which `test` holds,
// or 0.
template <typename record_type, typename test_type>
int first_recorded_frame(const record_type* record, int from, test_type test)
{
    for (int f = from; f <= record->frames; ++f)
        if (test(record->states[f]))
            return f;
    return 0;
}

using step_list = std::vector<std::pair<int, int>>;

// The (mode, state) pairs that `boss_of(frame state)` (a pointer to a boss
// reading with live, mode and state) went through while live, in order,
// each once per stay.
template <typename record_type, typename boss_of_type>
step_list recorded_boss_steps(const record_type* record, boss_of_type boss_of)
{
    step_list steps;
    for (int f = 1; f <= record->frames; ++f) {
        const auto& b = boss_of(record->states[f]);
        if (!b.live)
            continue;
        std::pair<int, int> now{b.mode, b.state};
        if (steps.empty() || steps.back() != now)
            steps.push_back(now);
    }
    return steps;
}

// The states that mode `mode` went through in `steps`, in order, each once
// per stay.
inline std::vector<int> states_of_mode(const step_list& steps, int mode)
{
    std::vector<int> states;
    for (const auto& [m, state] : steps)
        if (m == mode)
            states.push_back(state);
    return states;
}

// The first `n` of `items` (all of them when fewer).
template <typename item> std::vector<item> first_of(const std::vector<item>& items, size_t n)
{
    return std::vector<item>(items.begin(), items.begin() + std::min(n, items.size()));
}

// A suite of such runs: the shared record of shared_record_suite, and a
// test folder of the suite's name for the script.
template <typename record_type, record_type** record>
struct campaign_boss_suite : shared_record_suite<record_type, record> {
    static inline std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder(testing::UnitTest::GetInstance()->current_test_suite()->name());
        shared_record_suite<record_type, record>::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<record_type, record>::TearDownTestSuite();
        remove_folder(folder);
    }
};
