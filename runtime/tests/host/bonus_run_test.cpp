// A two-player game through stages 0 and 1 into the bonus stage that
// follows stage 1, on the bonus-run pack: first the program in this process
// under a frame probe, fed the script as the host feeds it; then the real
// arcade edition, whose board, picture and sound hash files must repeat
// exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/flow/scores.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/bonus_run_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "tests/support/bonus_stage_data.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(bonus_run_frames);
constexpr uint32_t target_record(uint32_t k) { return 0x180000 + 0x100 * k; }
constexpr uint32_t sight_record(uint32_t n) { return 0x180E00 + 0x100 * n; }

struct frame_state : flow_bytes {
    uint8_t sub_state, shadow, played;
    uint8_t hits[2];
    uint8_t sight_phase[2];
    uint8_t target_phase[8];
    uint32_t score[2];
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.sub_state = read_work_byte(flow_countdown_low);
    s.shadow = read_work_byte(port_1c0300_shadow);
    s.played = read_work_byte(bonus_stages_played);
    for (uint32_t n = 0; n < 2; ++n) {
        s.hits[n] = read_work_byte(bonus_hits + n);
        s.sight_phase[n] = read_sprite_byte(sight_record(n) + 0x31);
        s.score[n] = read_work_long(player_score(n));
    }
    for (uint32_t k = 0; k < 8; ++k)
        s.target_phase[k] = read_sprite_byte(target_record(k) + 0x31);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

uint32_t decimal(uint32_t bcd)
{
    uint32_t value = 0;
    for (int shift = 28; shift >= 0; shift -= 4)
        value = 10 * value + ((bcd >> shift) & 0xF);
    return value;
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d p%d.%d.%d st%d b%d.%d sh%02x pl%d hits%d/%d sights%d/%d sc%u/%u t", f, s.mode, s.phase,
                s.phase_step, s.substep, s.stage, s.sequence_step, s.sub_state, s.shadow, s.played, s.hits[0], s.hits[1],
                s.sight_phase[0], s.sight_phase[1], s.score[0], s.score[1]);
    for (uint8_t p : s.target_phase)
        std::printf(" %d", p);
    std::printf("\n");
}

struct bonus_run : shared_record_suite<run_record, &record> {
    static std::string folder;
    static child_result result;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("bonus_run");
        shared_record_suite::SetUpTestSuite();
        if (!record)
            return;
        record->frames = 0;
        record->halted = false;
        result = run_in_child([&] {
            char message[256];
            write_text(folder + "/bonus.script", bonus_run_script());
            script = read_script((folder + "/bonus.script").c_str(), message, sizeof message);
            const char* failure = script ? nullptr : message;
            record->halted = run_watched_boot(bonus_run_program(), max_frames, on_frame, failure);
        });
        print_traced_frames("DUSTMOOR_BONUS_TRACE", record->frames, print_frame);
    }
    static void TearDownTestSuite()
    {
        shared_record_suite::TearDownTestSuite();
        remove_folder(folder);
    }
    void SetUp() override
    {
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    }
    // The first frame from `from` on that satisfies `test`; 0 if none.
    template <typename Test> static int first_frame(int from, Test test)
    {
        for (int f = from; f <= record->frames; ++f)
            if (test(record->states[f]))
                return f;
        return 0;
    }
};
std::string bonus_run::folder;
child_result bonus_run::result;

TEST_F(bonus_run, stage_1_ends_into_the_bonus_stage_whose_tally_leads_to_stage_2)
{
    const frame_state* states = record->states;
    // The stages in the game's order: each one's play, then its end.
    int stage_1_play = first_frame(1, [](const frame_state& s) { return s.stage == 1 && s.phase == 4; });
    ASSERT_NE(stage_1_play, 0) << "stage 0 never ended";
    int stage_1_end = first_frame(stage_1_play, [](const frame_state& s) { return s.phase == 5; });
    ASSERT_NE(stage_1_end, 0) << "stage 1 never ended";
    EXPECT_EQ(states[stage_1_end].stage, 1);
    EXPECT_EQ(states[stage_1_end - 1].played, 0);
    // Its end step is the bonus stage: set-up, introduction, play, tally.
    std::vector<int> steps;
    int left = 0;
    for (int f = stage_1_end; f <= record->frames && !left; ++f) {
        if (states[f].phase == 5 && states[f].phase_step == 1 && (steps.empty() || steps.back() != states[f].sequence_step))
            steps.push_back(states[f].sequence_step);
        if (states[f].phase == 2)
            left = f;
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 0})) << "the tally hands back with the step at 0";
    ASSERT_NE(left, 0) << "the bonus stage never ended";
    EXPECT_EQ(states[left].stage, 2);
    EXPECT_EQ(states[left].played, 1);
    int stage_2_play = first_frame(left, [](const frame_state& s) { return s.phase == 4; });
    ASSERT_NE(stage_2_play, 0);
    EXPECT_EQ(states[stage_2_play].stage, 2);
}

TEST_F(bonus_run, the_players_sights_hit_the_targets_and_the_tally_pays_the_hits)
{
    const frame_state* states = record->states;
    int play = first_frame(1, [](const frame_state& s) { return s.phase == 5 && s.sequence_step == 2; });
    ASSERT_NE(play, 0);
    int tally = first_frame(play, [](const frame_state& s) { return s.sequence_step == 3; });
    ASSERT_NE(tally, 0);
    // Every target of the script comes out at the place both aim at; the
    // first sight in record order takes a target both hit in one frame.
    const frame_state& at_tally = states[tally];
    EXPECT_EQ(at_tally.hits[0] + at_tally.hits[1], bonus_script_targets);
    EXPECT_GT(at_tally.hits[0], 0);
    // A hit target plays its hit phase (255) and is free again.
    int hit = first_frame(play, [](const frame_state& s) { return s.target_phase[bonus_target_place] == 255; });
    ASSERT_NE(hit, 0);
    EXPECT_LT(hit, tally);
    // Each sight fired: it went through its phases.
    for (uint32_t n = 0; n < 2; ++n) {
        std::vector<int> phases;
        for (int f = play; f < tally; ++f)
            if (phases.empty() || phases.back() != states[f].sight_phase[n])
                phases.push_back(states[f].sight_phase[n]);
        ASSERT_GE(phases.size(), 6u) << "sight " << n;
        EXPECT_EQ(std::vector<int>(phases.begin(), phases.begin() + 6), (std::vector<int>{0, 1, 2, 3, 4, 0}))
            << "sight " << n;
    }
    // The tally pays three ticks of amount 2 a hit (200 points in this
    // pack) to each player.
    int paid = first_frame(tally, [](const frame_state& s) { return s.phase == 2; });
    ASSERT_NE(paid, 0);
    for (uint32_t n = 0; n < 2; ++n)
        EXPECT_EQ(decimal(states[paid].score[n]) - decimal(states[tally].score[n]), 3u * 200u * states[tally].hits[n])
            << "player " << n + 1;
}

// The arcade edition's run of the same game; its hash files repeat exactly
// and keep their digests (recorded again, on purpose, from the failure's
// message when the game's behaviour changes).
constexpr uint64_t board_digest = 0xF47020038613EF36;
constexpr uint64_t video_digest = 0xCEE76F4AD22479BC;
constexpr uint64_t sound_digest = 0x946AD05007017904;

const std::string arcade_program = DUSTMOOR_ARCADE_PROGRAM;

struct bonus_program_runs : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("bonus_program_runs", "dustmoor.assets", write_bonus_run_pack,
                        {{"bonus.script", bonus_run_script()}});
    }
};

TEST_F(bonus_program_runs, the_arcade_edition_repeats_the_hash_files_of_the_bonus_run_and_keeps_their_digests)
{
    program_hashes first = hashed_run(arcade_program, "bonus.script", bonus_run_frames);
    expect_same_hashes(first, hashed_run(arcade_program, "bonus.script", bonus_run_frames), "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

} // namespace
