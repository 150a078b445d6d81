// A rider's death and continue in play: the campaign with the hazard pack's
// additions, in this process under a frame probe as the host feeds the
// hazard script, and in the arcade program, whose hash files are kept as
// digests. Each rider's routine, knocked-down state, lives and hit
// record are read every frame, with the game flow's continue bytes, and the
// run is checked in the order it reaches them: the strike, the knock-back,
// the launched sequence to out of play, the lives lost one by one, the
// continue countdown, the continue, and the stage played to its end; and the
// second rider's jump up through the jump-start tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/campaign_hazard.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(campaign_hazard_frames) + 200;

struct rider_state {
    uint8_t status, routine, state, contact, struck_by, lives;
    int16_t x, y, x_speed;
};
struct frame_state : flow_bytes {
    rider_state rider[2];
    uint8_t continue_players, countdown;
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    for (uint32_t n = 0; n < 2; ++n) {
        const uint32_t h = player_head(n);
        s.rider[n] = {read_sprite_byte(h + object_field::status),
                      read_sprite_byte(h + player_routine),
                      read_sprite_byte(h + player_state),
                      read_sprite_byte(h + object_field::contact),
                      read_sprite_byte(h + object_field::struck_by),
                      read_work_byte(player_stats + player_stats_size * n + stats_lives),
                      int16_t(read_sprite_word(h + object_field::x)),
                      int16_t(read_sprite_word(h + object_field::y)),
                      int16_t(read_sprite_word(h + object_field::x_speed))};
    }
    s.continue_players = read_work_byte(continue_players);
    s.countdown = read_work_byte(player_stats + 0x0B);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d p%d.%d st%d j%02X c%02X cd%d", f, s.mode, s.phase, s.phase_step, s.stage, s.joined,
                s.continue_players, s.countdown);
    for (const rider_state& r : s.rider)
        std::printf(" | s%02X r%d.%d c%02X k%02X L%d x%d y%d v%d", r.status, r.routine, r.state, r.contact,
                    r.struck_by, r.lives, r.x, r.y, r.x_speed);
    std::printf("\n");
}

struct campaign_hazard_run : shared_record_suite<run_record, &record> {
    inline static std::string folder;
    inline static child_result result;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("campaign_hazard_run");
        shared_record_suite<run_record, &record>::SetUpTestSuite();
        if (record == nullptr)
            return;
        std::memset(static_cast<void*>(record), 0, sizeof(run_record));
        result = run_in_child([] {
            char message[256];
            write_text(folder + "/hazard.script", campaign_hazard_script());
            script = read_script((folder + "/hazard.script").c_str(), message, sizeof message);
            record->halted =
                run_watched_boot(campaign_hazard_program(), int(campaign_hazard_frames), on_frame, script ? nullptr : message);
        });
        print_traced_frames("DUSTMOOR_HAZARD_TRACE", record->frames, print_frame);
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<run_record, &record>::TearDownTestSuite();
        remove_folder(folder);
    }
};

// The first rider's knocked-down stays: (routine 4, state) pairs as frames
// end, each once per stay, from `from` to the frame it leaves play.
struct knock_down {
    int struck, out;
    uint8_t struck_by;
    int16_t x_speed;
    std::vector<int> states;
};
std::vector<knock_down> knock_downs(int rider, int last_frame)
{
    std::vector<knock_down> downs;
    for (int f = 1; f <= last_frame; ++f) {
        const rider_state& r = record->states[f].rider[rider];
        const rider_state& before = record->states[f - 1].rider[rider];
        if (r.routine == 4 && before.routine != 4)
            downs.push_back({f, 0, r.struck_by, r.x_speed, {}});
        if (downs.empty() || downs.back().out != 0)
            continue;
        knock_down& d = downs.back();
        if (r.status == 0 || r.routine != 4) {
            d.out = f;
            continue;
        }
        if (d.states.empty() || d.states.back() != r.state)
            d.states.push_back(r.state);
    }
    return downs;
}

TEST_F(campaign_hazard_run, the_first_rider_is_struck_knocked_back_and_thrown_until_out_of_lives_then_continues)
{
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, int(campaign_hazard_frames)));
    const frame_state* states = record->states;
    const int last = record->frames;
    // Struck by the hazard's kind 1 from its left (no side bit): the control
    // exit's knock-back throws it right (state 8), it comes down (1), lands
    // (2), bounces (3), lands again and blinks (4) and leaves play; five
    // times, one for each life.
    const std::vector<knock_down> downs = knock_downs(0, campaign_hazard_continue_frame);
    ASSERT_EQ(downs.size(), 5u);
    for (const knock_down& d : downs) {
        SCOPED_TRACE("struck at " + std::to_string(d.struck));
        EXPECT_EQ(d.struck_by, campaign_hazard_hit_kind);
        EXPECT_EQ(d.x_speed, 0x0500);
        EXPECT_EQ(d.states, (std::vector<int>{8, 1, 2, 3, 4}));
        ASSERT_NE(d.out, 0) << "the rider never left play";
        // 32 frames blinking on the ground after the landings.
        EXPECT_GT(d.out - d.struck, 32);
        EXPECT_LT(d.out - d.struck, 120);
    }
    // Each stay out of play takes a life; the rider comes back, blinking
    // and out of reach until it is struck again, but for the last.
    for (size_t k = 0; k < downs.size(); ++k) {
        const int before = downs[k].struck - 1, after = downs[k].out + 4;
        EXPECT_EQ(states[before].rider[0].lives, 5 - k);
        EXPECT_EQ(states[after].rider[0].lives, 4 - k);
        if (k + 1 < downs.size()) {
            EXPECT_EQ(states[downs[k + 1].struck - 1].rider[0].routine, 3);
            EXPECT_TRUE(states[downs[k + 1].struck - 1].joined & 1);
        }
    }
    // Out of lives: out of the game, its continue countdown from 19 running
    // on its panel while the other rider plays on.
    const int out = downs.back().out + 4;
    EXPECT_EQ(states[out].joined, 0x02);
    EXPECT_EQ(states[out].continue_players, 0x01);
    EXPECT_EQ(states[out].countdown, 19);
    EXPECT_EQ(states[out].phase, 4);
    const frame_state& counting = states[campaign_hazard_continue_frame - 1];
    EXPECT_EQ(counting.continue_players, 0x01);
    EXPECT_LT(counting.countdown, 19);
    EXPECT_GT(counting.countdown, 0);
    EXPECT_EQ(counting.rider[0].status, 0);
    // A coin and its button continue it: back in the game with new lives,
    // the countdown over; it comes in again.
    int continued = 0;
    for (int f = campaign_hazard_continue_frame; f < last && continued == 0; ++f)
        if (states[f].joined == 0x03)
            continued = f;
    ASSERT_NE(continued, 0) << "the first rider never continued";
    EXPECT_LT(continued, campaign_hazard_continue_frame + 40);
    EXPECT_EQ(states[continued].continue_players, 0);
    EXPECT_GT(states[continued].rider[0].lives, 0);
    int back = 0;
    for (int f = continued; f < last && back == 0; ++f)
        if (states[f].rider[0].status != 0 && states[f].rider[0].routine == 3)
            back = f;
    ASSERT_NE(back, 0) << "the continued rider never came back";
    // From then on neither rider is struck; the second never was. The stage
    // is played to its end and the next begins with both in play.
    EXPECT_TRUE(knock_downs(0, last).size() == downs.size());
    EXPECT_TRUE(knock_downs(1, last).empty());
    EXPECT_EQ(states[last].rider[1].lives, 5);
    EXPECT_EQ(states[last].stage, 1);
    EXPECT_EQ(states[last].joined, 0x03);
    EXPECT_EQ(states[last].rider[0].lives, states[continued].rider[0].lives);
}

TEST_F(campaign_hazard_run, the_second_rider_jumps_up_where_it_stands_and_lands_out_of_the_hazards_reach)
{
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, int(campaign_hazard_frames)));
    const frame_state* states = record->states;
    // The jump press starts the jump up through the jump-start table: the
    // airborne state 2, the landing 3, then standing (0) again, where it
    // was, having risen above the floor on the way.
    const int from = campaign_hazard_jump_frame;
    const rider_state standing = states[from].rider[1];
    ASSERT_EQ(standing.state, 0);
    std::vector<int> path;
    int16_t highest = standing.y;
    for (int f = from; f < from + 120; ++f) {
        const rider_state& r = states[f].rider[1];
        if (path.empty() || path.back() != r.state)
            path.push_back(r.state);
        highest = std::max(highest, r.y);
        EXPECT_EQ(r.x, standing.x) << "frame " << f;
        EXPECT_EQ(r.routine, 3) << "frame " << f;
    }
    EXPECT_EQ(path, (std::vector<int>{0, 2, 3, 0}));
    EXPECT_GT(highest, standing.y + 16);
    EXPECT_EQ(states[from + 120].rider[1].y, standing.y);
}

// The digests of the arcade edition's hash files of the same run. A change
// to the run's behaviour changes them: record them again, on purpose, from
// the failure's message.
constexpr uint64_t board_digest = 0x06FDB2BF576453C6;
constexpr uint64_t video_digest = 0x02A1DEA2DE848C98;
constexpr uint64_t sound_digest = 0x9126366CC7275DBF;

struct campaign_hazard_program_run : kept_run_suite {
    static void SetUpTestSuite()
    {
        write_run_files("campaign_hazard_program_run", "dustmoor.assets", write_campaign_hazard_pack,
                        {{"hazard.script", campaign_hazard_script()}});
    }
};

TEST_F(campaign_hazard_program_run, the_arcade_edition_plays_the_death_and_continue_alike_and_keeps_its_digests)
{
    const program_hashes first = hashed_run(DUSTMOOR_ARCADE_PROGRAM, "hazard.script", campaign_hazard_frames);
    expect_same_hashes(first, hashed_run(DUSTMOOR_ARCADE_PROGRAM, "hazard.script", campaign_hazard_frames),
                       "two runs");
    expect_kept_digests(first, board_digest, video_digest, sound_digest);
}

} // namespace
