// The campaign played in a child process under a frame probe: the
// two-player campaign script fed by the probe's frames, on the campaign
// pack, for the program-run tests that check what the stages' objects do.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

// Writes the script into `folder`, reads it into `*script` (which the
// probe feeds) and plays up to `max_frames` under `on_frame`; `*halted`
// tells whether the 68000 program stopped.
child_result run_campaign_probe(const std::string& folder, int max_frames, void (*on_frame)(int),
                                input_script** script, bool* halted);

// The same on `program()`'s pack and the script `text`.
child_result run_program_probe(const std::string& folder, synthetic_program (*program)(), const std::string& text,
                               int max_frames, void (*on_frame)(int), input_script** script, bool* halted);

// The same on a program made already.
child_result run_program_probe(const std::string& folder, const synthetic_program& program, const std::string& text,
                               int max_frames, void (*on_frame)(int), input_script** script, bool* halted);

// For an on_frame: true once the game has left `stage` after playing it.
struct stage_watch {
    bool in_stage = false;
    bool left(uint8_t stage)
    {
        const flow_bytes flow = read_flow_bytes();
        const bool now = flow.mode == 2 && flow.stage == stage;
        const bool was = in_stage;
        in_stage = now;
        return was && !now;
    }
};

// A suite of probed runs into a record in shared memory, which has `frames`
// and `halted`, with a folder made for the suite and removed after it.
template <typename record_type, record_type** record>
struct probe_folder_suite : shared_record_suite<record_type, record> {
    inline static std::string folder;
    // Makes the folder (make_test_folder(name)) and the record.
    static void open_suite(const char* name)
    {
        folder = make_test_folder(name);
        shared_record_suite<record_type, record>::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<record_type, record>::TearDownTestSuite();
        remove_folder(folder);
    }
    // Plays `program` on the script `text` under `on_frame`, the record's
    // frames and halted cleared first, and prints the frames that the
    // environment variable `trace` asks for through `print`; whether every
    // one of `max_frames` frames ran.
    static testing::AssertionResult play_traced(const synthetic_program& program, const std::string& text,
                                                int max_frames, void (*on_frame)(int), input_script** script,
                                                const char* trace, void (*print)(int))
    {
        (*record)->frames = 0;
        (*record)->halted = false;
        const child_result result =
            run_program_probe(folder, program, text, max_frames, on_frame, script, &(*record)->halted);
        print_traced_frames(trace, (*record)->frames, print);
        return ran_every_frame(result, (*record)->halted, (*record)->frames, max_frames);
    }
};

// A suite whose record, in shared memory, the child's probe fills once for
// all its cases; the record has `frames` and `halted`.
template <typename record_type, record_type** record>
struct campaign_probe_suite : probe_folder_suite<record_type, record> {
    using base = probe_folder_suite<record_type, record>;
    inline static child_result result;
    static void play(const char* name, int max_frames, void (*on_frame)(int), input_script** script)
    {
        base::open_suite(name);
        if (*record == nullptr)
            return;
        std::memset(static_cast<void*>(*record), 0, sizeof(record_type));
        result = run_campaign_probe(base::folder, max_frames, on_frame, script, &(*record)->halted);
    }
    // The same on `program()`'s pack and the script `text`.
    static void play_program(const char* name, synthetic_program (*program)(), const std::string& text,
                             int max_frames, void (*on_frame)(int), input_script** script)
    {
        base::open_suite(name);
        if (*record == nullptr)
            return;
        std::memset(static_cast<void*>(*record), 0, sizeof(record_type));
        result = run_program_probe(base::folder, program, text, max_frames, on_frame, script, &(*record)->halted);
    }
    // Every one of `max_frames` frames ran.
    static void expect_every_frame(int max_frames)
    {
        ASSERT_NE(*record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, (*record)->halted, (*record)->frames, max_frames));
    }
    // Every frame ran, and the run ended (`what` left) before `max_frames`.
    static void expect_played(int max_frames, const char* what)
    {
        ASSERT_NE(*record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, (*record)->halted, (*record)->frames, (*record)->frames));
        ASSERT_LT((*record)->frames, max_frames) << what << " was not left";
    }
};

// One object's life in a slot of a probe's record: the frames it came and
// went and its type states in the order it took them.
struct slot_life {
    uint32_t slot = 0;
    int created = 0, freed = 0; // freed 0: still there at the run's end
    std::vector<uint8_t> states;
    std::vector<int> state_frames;
};

// The lives of the objects of `type` in a record whose slots[frame][k] (the
// records from slot `first_slot` on) have `head`, `type` and `state`, as
// `life_type`s (slot_life or one built on it). `watch(life, slot, frame,
// new_state)` sees each frame of each life once its states are brought up
// to date, `new_state` when the frame brought one.
template <typename life_type, typename record_type, typename watch_type>
std::vector<life_type> watched_slot_lives(const record_type& record, uint32_t first_slot, uint32_t slot_count,
                                          uint8_t type, watch_type watch)
{
    std::vector<life_type> lives;
    for (uint32_t k = 0; k < slot_count; ++k) {
        life_type* life = nullptr;
        for (int f = 1; f <= record.frames; ++f) {
            const auto& s = record.slots[f][k];
            const bool live = s.head && s.type == type;
            if (live && life == nullptr) {
                lives.emplace_back();
                life = &lives.back();
                life->slot = first_slot + k;
                life->created = f;
            }
            if (!live && life != nullptr) {
                life->freed = f;
                life = nullptr;
            }
            if (!live)
                continue;
            const bool new_state = life->states.empty() || life->states.back() != s.state;
            if (new_state) {
                life->states.push_back(s.state);
                life->state_frames.push_back(f);
            }
            watch(*life, s, f, new_state);
        }
    }
    return lives;
}

// The lives of the objects of `type`, as watched_slot_lives finds them.
template <typename record_type>
std::vector<slot_life> slot_lives(const record_type& record, uint32_t first_slot, uint32_t slot_count, uint8_t type)
{
    return watched_slot_lives<slot_life>(record, first_slot, slot_count, type,
                                         [](slot_life&, const auto&, int, bool) {});
}

// "slot S, frames C-F, states A@f ...", for a failure's text.
inline std::string text_of(const slot_life& life)
{
    std::string s = "slot " + std::to_string(life.slot) + ", frames " + std::to_string(life.created) + "-" +
                    std::to_string(life.freed) + ", states";
    for (size_t k = 0; k < life.states.size(); ++k)
        s += " " + std::to_string(life.states[k]) + "@" + std::to_string(life.state_frames[k]);
    return s;
}
