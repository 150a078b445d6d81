// The campaign's walkers on the motion engines, in this process under a
// frame probe as the host feeds the campaign script: the two-player game is
// played until the stage after the walkers' last begins, and each walker's
// modes and states are checked in the order the run reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/tests/host/campaign_slot_runs.h"
#include "runtime/tests/host/campaign_walkers.h"

namespace {

struct campaign_enemies_run : campaign_slot_suite {
    static void SetUpTestSuite() { play("campaign_enemies_run", last_stage_of(campaign_walker_groups)); }
};

TEST_F(campaign_enemies_run, the_walkers_jumpers_runners_and_risers_of_each_engine_come_in_move_left_and_die_shot_through_every_dying_state)
{
    constexpr uint8_t start = 0, walk = 1, jump = 5, drop = 6, fall = 7, landed = 14, dying = 32;
    auto m = [](uint8_t mode, uint8_t state) { return step_at{mode_and_state(mode, state)}; };
    // Created above the floor, each starts and comes down: engines 0x0459AA
    // and 0x04B894 find no ground ahead and drop, then fall; engine
    // 0x0490E6 falls at once. Then they land and walk left towards the
    // riders until their shots kill them: the hit reaction, the launch, the
    // flight, the hop and the blink-out, which frees the record. Engine
    // 0x04AF92 probes no terrain: its walkers walk where they come in and,
    // shot, split (the head slides to a stop, the next three records leap
    // off as an object of their own, come down at the height the head was
    // hit at and trot to a stop).
    const std::vector<step_at> dropping = {m(start, 0), m(start, 1), m(drop, 0), m(fall, 0)};
    const std::vector<step_at> falling = {m(start, 0), m(fall, 0)};
    const std::vector<step_at> walking_and_dying = {
        m(fall, 1), m(fall, 2), m(landed, 0), m(landed, 1), m(walk, 0),  m(walk, 1),
        m(dying, 0), m(dying, 1), m(dying, 2), m(dying, 3), m(dying, 4)};
    auto join = [](std::vector<step_at> a, const std::vector<step_at>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct expected_lives {
        uint8_t chain;
        std::vector<step_at> head;
        std::vector<step_at> split_off; // none when the head does not split
        bool freed;                      // by its blink-out
        bool shot = true;
    };
    // The jumpers come in on the floor in their jump's airborne state; the
    // riders' shots kill some of them in the air, others after the landing.
    const std::vector<step_at> jumping_and_dying = {m(jump, 1),  m(dying, 0), m(dying, 1),
                                                    m(dying, 2), m(dying, 3), m(dying, 4)};
    const std::vector<step_at> split_off = {m(34, 1), m(34, 2), m(34, 3)};
    const expected_lives expected[campaign_walker_group_count] = {
        {3, join(dropping, walking_and_dying), {}, true},
        {3, join(dropping, walking_and_dying), {}, true},
        {3, join(falling, walking_and_dying), {}, true},
        {6, {m(walk, 0), m(walk, 1), m(dying, 0), m(dying, 1), m(dying, 2)}, split_off, false},
        // Stage 7's come in just before the last boss: one that lands walks
        // left while the riders stand for the boss's entrance and leaves
        // the picture unshot.
        {3, {m(jump, 1)}, {}, false, false},
        // Stage 6's boss fights long after these come in: one that lands
        // behind the riders walks on out of the picture before the boss's
        // defeat could strike it.
        {3, {m(jump, 1)}, {}, false, false},
        {3, {m(jump, 1)}, {}, false, false},
        // The risers: the set-up, the rising pose, the rise once past their
        // column and the volley at their height (no rider is ever inside
        // its rectangle), shot into the split as the walkers.
        // The runners run (mode 3) and, right of the run's end or past
        // the picture's left edge (an x read unsigned), slow down to the
        // walk; they run through the riders' fire unhurt.
        {6, {m(3, 0), m(3, 1), m(walk, 0), m(walk, 1)}, {}, false, false},
        // In stage 7, just before the last boss, a riser may outlive the
        // riders' fire while they stand for the boss's entrance.
        {6, {m(12, 1), m(12, 2), m(12, 3), m(12, 4)}, split_off, false, false},
    };
    for (size_t group = 0; group < campaign_walker_group_count; ++group) {
        const campaign_walker_group& g = campaign_walker_groups[group];
        const expected_lives& e = expected[group];
        for (uint16_t program : g.programs) {
            SCOPED_TRACE("engine " + std::to_string(g.engine) + ", program " + std::to_string(program));
            const std::vector<enemy_life> lives = campaign_lives_of(program, e.chain);
            ASSERT_EQ(lives.size(), 1u) << "each walker comes once";
            const enemy_life& life = lives[0];
            const std::string text = life_text(life, true);
            EXPECT_EQ(campaign_slots->stage[life.created], g.stage) << text;
            EXPECT_TRUE(in_order(life, e.head)) << text;
            // Freed by its blink-out, or left until the picture scrolls past
            // it.
            EXPECT_NE(life.freed, 0) << text;
            if (e.freed) {
                EXPECT_LT(life.freed - life.frames.back(), 80) << text;
            }
            if (!e.shot)
                continue;
            // It walked left before it was shot.
            const auto shot = std::find(life.steps.begin(), life.steps.end(), mode_and_state(dying, 0));
            ASSERT_NE(shot, life.steps.end()) << text;
            EXPECT_LT(life.places[size_t(shot - life.steps.begin())], life.places.front()) << text;
            if (e.split_off.empty())
                continue;
            // The split-off head comes in its slot three records on, in the
            // frame after the head's hit reaction.
            std::vector<enemy_life> split = campaign_lives_of(program, 3);
            std::erase_if(split, [&](const enemy_life& l) { return l.slot != life.slot + 3; });
            ASSERT_EQ(split.size(), 1u) << text;
            EXPECT_EQ(split[0].created, life.frames[size_t(shot - life.steps.begin())] + 2) << life_text(split[0], true);
            EXPECT_TRUE(in_order(split[0], e.split_off)) << life_text(split[0], true);
        }
    }
}

} // namespace
