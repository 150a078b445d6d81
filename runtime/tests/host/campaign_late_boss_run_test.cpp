// The campaign's bosses of stages 6 and 7 in play: the two-player campaign
// played in this process under a frame probe, from power-on to the stage
// after the boss's, with the boss's head read every frame: the modes and
// states its fight reaches in order, what they change on the boss and its
// covers, its defeat, the game flow's steps it takes and the stage end;
// and the stage-6 boss's fight with the first rider jumping as it shoots
// (cover_boss_shots_script), with the riders' shot nearest the boss: its
// reaction to a shot near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_boss_probe.h"
#include "runtime/tests/host/campaign_late_bosses.h"
#include "runtime/tests/host/scene_cover_boss_shots.h"
#include "tests/support/object_data.h"
#include "tests/support/test_files.h"

namespace {

// Up to stage 7's title, or past the last stage to the ending.
constexpr int max_frames = 20000;
constexpr uint32_t first_record = 0x180000, records = 64;

struct boss_state {
    bool live;
    uint8_t mode, state, type_state, wound, dropped, contact, next_walk, layer;
    uint16_t hit_points, x, y;
};
struct frame_state : flow_bytes {
    boss_state boss;
    uint8_t scene_event;
    uint8_t covers;       // live records of the cover type
    uint32_t cover_list[4];
    uint16_t rider_x, rider_y;
    uint8_t fire_at_once; // part 1's +0x73
    int16_t shot_dx, shot_dy; // the riders' shot nearest the boss's box centre
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;
uint8_t probed_type = 0;
uint8_t stop_at_stage = 0;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    s.scene_event = read_work_byte(scene_event_105830);
    s.covers = 0;
    s.boss = {};
    for (uint32_t k = 0; k < records; ++k) {
        const uint32_t r = first_record + 0x80 * k;
        if (read_sprite_byte(r + object_field::status) == 0)
            continue;
        const uint8_t type = read_sprite_byte(r + object_field::type);
        s.covers += type == campaign_cover_type;
        if (type != probed_type || s.boss.live)
            continue;
        s.boss = {true,
                  read_sprite_byte(r + object_field::mode),
                  read_sprite_byte(r + object_field::state),
                  read_sprite_byte(r + object_field::type_state),
                  read_sprite_byte(r + object_field::sub_state),
                  read_sprite_byte(r + 0x43),
                  read_sprite_byte(r + object_field::contact),
                  read_sprite_byte(r + 0x80 + object_field::sub_state),
                  read_sprite_byte(r + 0x06),
                  read_sprite_word(r + object_field::hit_points),
                  read_sprite_word(r + object_field::x),
                  read_sprite_word(r + object_field::y)};
    }
    for (uint32_t k = 0; k < 4; ++k)
        s.cover_list[k] = read_work_long(type_ea_list + 4 * k);
    s.rider_x = read_sprite_word(player_heads[0] + object_field::x);
    s.rider_y = read_sprite_word(player_heads[0] + object_field::y);
    s.shot_dx = s.shot_dy = 9999;
    s.fire_at_once = 0;
    for (uint32_t k = 0; k < records && s.boss.live; ++k) {
        const uint32_t r = first_record + 0x80 * k;
        if (read_sprite_byte(r + object_field::status) == 0 || read_sprite_byte(r + object_field::type) != probed_type)
            continue;
        s.fire_at_once = read_sprite_byte(r + 0x80 + object_field::state);
        const int16_t bx = int16_t(read_sprite_word(r + object_field::box_x)), by = int16_t(read_sprite_word(r + object_field::box_y));
        for (uint32_t q = 0x182880; q < 0x183880; q += 0x80) {
            if (read_sprite_byte(q + object_field::status) == 0)
                continue;
            const int16_t dx = int16_t(read_sprite_word(q + object_field::x) - bx);
            const int16_t dy = int16_t(read_sprite_word(q + object_field::y) - by);
            if (std::abs(dx) + std::abs(dy) < std::abs(s.shot_dx) + std::abs(s.shot_dy)) {
                s.shot_dx = dx;
                s.shot_dy = dy;
            }
        }
        break;
    }
    record->frames = frame;
    // Done once the next stage's title shows.
    if (at_stage_title(s, stop_at_stage))
        boot_probe.done = true;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    const boss_state& b = s.boss;
    std::printf("%6d m%d.%d p%d.%d st%d e%d covers %d rider %d,%d boss %d m%d s%d t%d hp%d x%d y%d w%d d%d c%02x nw%d"
                " f%d shot %d,%d\n", f,
                s.mode, s.mode_step, s.phase, s.phase_step, s.stage, s.scene_event, s.covers, s.rider_x, s.rider_y,
                b.live, b.mode, b.state, b.type_state, b.hit_points, b.x, b.y, b.wound, b.dropped, b.contact,
                b.next_walk, s.fire_at_once, s.shot_dx, s.shot_dy);
}

struct campaign_late_boss_run : campaign_boss_suite<run_record, &record> {
    // Plays the campaign until stage `stage` + 1's title, probing the head
    // of the type; whether the run went on to it without a stop.
    static testing::AssertionResult play(uint32_t stage, uint8_t type)
    {
        probed_type = type;
        stop_at_stage = uint8_t(stage + 1);
        return play_campaign_to_title(record, folder, max_frames, stop_at_stage, &script, on_frame, print_frame);
    }
};

// The stage-6 boss's fight with the first rider jumping as it shoots, to
// stage 7's title.
struct cover_boss_shots_run : campaign_boss_suite<run_record, &record> {
    static void SetUpTestSuite()
    {
        campaign_boss_suite<run_record, &record>::SetUpTestSuite();
        probed_type = campaign_boss_027852_type;
        stop_at_stage = uint8_t(campaign_boss_027852_stage + 1);
        went = play_boss_probe(record, folder, campaign_program(), cover_boss_shots_script(max_frames), max_frames,
                               &script, on_frame, print_frame);
    }
    static inline testing::AssertionResult went = testing::AssertionSuccess();
};

// The (mode, state) pairs the boss's head went through, in order, each once
// per stay.
step_list boss_steps()
{
    return recorded_boss_steps(record, [](const frame_state& s) -> const boss_state& { return s.boss; });
}

int first_frame(int from, bool (*test)(const frame_state&)) { return first_recorded_frame(record, from, test); }

bool reaches(const step_list& steps, std::pair<int, int> step)
{
    return std::find(steps.begin(), steps.end(), step) != steps.end();
}

TEST_F(campaign_late_boss_run, the_boss_of_stage_6_takes_cover_jumps_fires_drops_and_falls_and_ends_the_stage)
{
    ASSERT_TRUE(play(campaign_boss_027852_stage, campaign_boss_027852_type));
    const frame_state* states = record->states;
    const step_list steps = boss_steps();
    ASSERT_FALSE(steps.empty()) << "the boss never came in";
    // The entrance (its set-up state 0 passes within its frame): the two
    // countdowns and the pose, with the four covers listed; then its first
    // move, a jump, and the firing from the spot it lands on.
    const step_list entrance = {{0, 1}, {0, 2}, {0, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {1, 0}};
    EXPECT_EQ(first_of(steps, entrance.size()), entrance);
    const int entered = first_frame(1, [](const frame_state& s) { return s.boss.live; });
    EXPECT_EQ(states[entered].covers, 4);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_NE(states[entered + 1].cover_list[k], 0u) << "cover list entry " << k;

    // The firing of mode 1: a first series at once, a shot with more to
    // come and its pause, the fresh aim, the last shot and the series' end.
    const std::vector<int> firing = states_of_mode(steps, 1);
    const std::vector<int> series = {0, 1, 2, 3, 6, 7, 3, 4, 5};
    EXPECT_EQ(first_of(firing, series.size()), series);
    for (int state : {1, 2, 5})
        EXPECT_TRUE(reaches(steps, {1, state})) << "mode 1 state " << state;
    // The jump's landing prepares the walks: the first (unhurt) the walk to
    // the nearest cover (mode 4 from state 2), a later one (wounded) the walk
    // to a random one (from state 0).
    EXPECT_TRUE(reaches(steps, {4, 2}));
    EXPECT_TRUE(reaches(steps, {4, 0}));
    const int nearest = first_frame(entered, [](const frame_state& s) { return s.boss.mode == 4; });
    const int random = first_frame(nearest, [](const frame_state& s) { return s.boss.mode == 4 && s.boss.state == 0; });
    ASSERT_NE(nearest, 0);
    ASSERT_NE(random, 0);
    EXPECT_EQ(states[nearest - 1].boss.wound, 1) << "wounded in its first firing";
    EXPECT_EQ(states[nearest].boss.state, 2);
    // Under a cover the boss cannot be struck.
    const int shielded = first_frame(nearest, [](const frame_state& s) {
        return s.boss.mode == 4 && (s.boss.contact & 0x40) == 0;
    });
    EXPECT_NE(shielded, 0);

    // Badly wounded: the drop walks left of x 280, hops down and lands at y 100
    // or below, marks the boss and leaves it firing in mode 5; the covers'
    // mode 4 does not come back.
    const int dropping = first_frame(entered, [](const frame_state& s) { return s.boss.mode == 6; });
    ASSERT_NE(dropping, 0);
    EXPECT_LT(random, dropping);
    EXPECT_EQ(states[dropping].boss.wound, 2);
    EXPECT_LT(states[dropping].boss.hit_points, 80);
    // Where the boss stands when it is badly wounded follows the fight's
    // random walks: from x 280 on the drop starts with its walk (state 1),
    // left of it the hop comes at once.
    const bool walks = states[dropping].boss.x >= 280;
    EXPECT_EQ(states_of_mode(steps, 6),
              walks ? (std::vector<int>{0, 1, 2, 3, 4, 5, 6}) : (std::vector<int>{0, 2, 3, 4, 5, 6}))
        << "the drop from x " << states[dropping].boss.x;
    const int dropped = first_frame(dropping, [](const frame_state& s) { return s.boss.mode != 6; });
    ASSERT_NE(dropped, 0);
    EXPECT_EQ(states[dropped].boss.mode, 5);
    EXPECT_EQ(states[dropped].boss.dropped, 1);
    EXPECT_LE(states[dropped].boss.y, 100);
    for (int state : {0, 1, 2, 3, 4, 5})
        EXPECT_TRUE(reaches(steps, {5, state})) << "mode 5 state " << state;
    for (int f = dropped; f <= record->frames; ++f)
        ASSERT_NE(states[f].boss.mode, 4) << "frame " << f;

    // The defeat after the drop: the kill's flow step, part 3's fall, the
    // victory flag, the second flow step 150 frames later; the stage ends
    // after it.
    const int killed = first_frame(dropped, [](const frame_state& s) { return s.boss.mode == 3; });
    ASSERT_NE(killed, 0);
    EXPECT_EQ(states[killed - 1].phase, 4);
    EXPECT_EQ(states[killed - 1].phase_step, 0);
    EXPECT_EQ(states[killed].phase_step, 1);
    EXPECT_EQ(states[killed].boss.type_state, 254);
    EXPECT_EQ(states_of_mode(steps, 3), (std::vector<int>{1, 2, 3, 4, 5}));
    const int victory = first_frame(killed, [](const frame_state& s) { return s.scene_event != 0; });
    const int resting = first_frame(killed, [](const frame_state& s) { return s.boss.state == 5; });
    ASSERT_NE(victory, 0);
    ASSERT_NE(resting, 0);
    EXPECT_EQ(resting - victory, 150);
    EXPECT_EQ(states[resting].phase_step, states[resting - 1].phase_step + 1);
    const int end = first_frame(resting, [](const frame_state& s) { return s.phase == 5; });
    ASSERT_NE(end, 0);
    EXPECT_EQ(states[end].stage, campaign_boss_027852_stage);
}

// The first rider's shots fired high in its jumps pass near the boss on
// its spot above the riders while it waits between the shots of a series:
// it ducks (pose 11, back to state 0, and cannot be struck), or jumps away;
// the fight goes on to its defeat and the stage's end.
TEST_F(cover_boss_shots_run, a_riders_shot_near_the_boss_between_its_shots_makes_it_duck_or_jump_away)
{
    ASSERT_TRUE(went);
    const frame_state* states = record->states;
    ASSERT_TRUE(at_stage_title(states[record->frames], stop_at_stage)) << "stage 7's title not reached";
    auto shot_near = [](const frame_state& s) {
        return s.shot_dx >= -40 && s.shot_dx < 40 && s.shot_dy >= -40 && s.shot_dy < 40;
    };
    int ducks = 0;
    for (int f = 1; f < record->frames; ++f) {
        const boss_state& b = states[f].boss;
        if (!b.live || b.mode != 1 || (b.state != 1 && b.state != 6) || states[f].fire_at_once != 0 ||
            !shot_near(states[f]))
            continue;
        const boss_state& next = states[f + 1].boss;
        EXPECT_TRUE(next.mode == 1 || next.mode == 2) << "frame " << f + 1;
        if (next.mode == 1 && next.state == 0) {
            ++ducks;
            EXPECT_EQ(next.contact & 0x40, 0) << "frame " << f + 1;
        }
    }
    EXPECT_GE(ducks, 1);
    EXPECT_NE(first_frame(1, [](const frame_state& s) { return s.boss.live && s.boss.mode == 3; }), 0);
}

} // namespace
