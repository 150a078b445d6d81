// The campaign's enemies in the engines' further modes, in this process
// under a frame probe as the host feeds the campaign script: the two-player
// game is played until the enemies' last stage is left, and each enemy's
// modes and states are checked in the order the run reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/tests/host/campaign_modes.h"
#include "runtime/tests/host/campaign_slot_runs.h"

namespace {

struct campaign_modes_run : campaign_slot_suite {
    static void SetUpTestSuite() { play("campaign_modes_run", last_stage_of(campaign_mode_waves)); }
};

TEST_F(campaign_modes_run, each_enemy_starts_in_its_mode_goes_through_its_states_in_order_and_is_shot_or_leaves)
{
    auto m = [](uint8_t mode, uint8_t state) { return step_at{mode_and_state(mode, state)}; };
    constexpr uint8_t walk = 1, drop = 6, landed = 14, dying = 32;
    const std::vector<step_at> landing_and_walking = {m(landed, 0), m(landed, 1), m(walk, 0), m(walk, 1)};
    const std::vector<step_at> dying_states = {m(dying, 0), m(dying, 1), m(dying, 2), m(dying, 3), m(dying, 4)};
    auto join = [](std::vector<step_at> a, const std::vector<step_at>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct expected_life {
        std::vector<step_at> steps;
        bool shot; // else it leaves the picture
    };
    // In the order of campaign_mode_waves, two a wave.
    const expected_life expected[2 * campaign_mode_wave_count] = {
        // Engine 0x0459AA's volley shooter of mode 24 stands for its volley
        // (no rider inside its rectangle) and walks on; the mode-27 one
        // stands and fires its volleys where it stood until it is shot.
        {join({m(24, 1), m(24, 2)}, join({m(walk, 0), m(walk, 1)}, dying_states)), true},
        {join({m(27, 1)}, dying_states), true},
        // The shooters of modes 20 and 30 stand and aim their volleys.
        {join({m(20, 1)}, dying_states), true},
        {join({m(30, 1)}, dying_states), true},
        // Engine 0x04B894: the standing shooter turns to the walk; the
        // mode-27 shooter's volley ends in the climb-down of mode 13, which
        // finds no ground ahead and drops to the floor; the leaper of mode
        // 30 rests and aims at random in turn.
        {join({m(24, 1), m(24, 2)}, join({m(walk, 0), m(walk, 1)}, dying_states)), true},
        {join({m(27, 1), m(27, 2), m(13, 0), m(13, 1), m(drop, 0), m(drop, 1), m(drop, 2)},
              join(landing_and_walking, dying_states)),
         true},
        {join({m(30, 1), m(30, 2), m(30, 1)}, dying_states), true},
        // Its vertical mover of mode 12 rises past the picture's top into
        // the leap of mode 16 and is gone.
        {{m(12, 1), m(16, 0), m(16, 1), m(16, 2)}, false},
        // Engine 0x0490E6: the carrier of mode 24 finds nothing to take and
        // walks off; the vertical jumper of mode 19 and the jumper down of
        // mode 9 crouch, leap, land and walk. The vertical jumper, in stage
        // 7 just before the last boss, walks on out of the picture while the
        // riders stand for the boss's entrance.
        {{m(24, 1), m(24, 2), m(walk, 0), m(walk, 1)}, false},
        {join({m(19, 1), m(19, 2), m(19, 3)}, landing_and_walking), false},
        {join({m(9, 1), m(9, 2), m(9, 3)}, join(landing_and_walking, dying_states)), true},
        // The ledge climber of mode 23 finds no ledge and climbs on out of
        // the picture.
        {{m(23, 1), m(23, 2), m(23, 3), m(23, 4), m(23, 5), m(23, 6)}, false},
        // The walker of behaviour table 0x01CB3C starts and walks left and,
        // shot, dies through its table's death handler (the hit reaction,
        // the launch, the flight, the landing and the blink-away); engine
        // 0x0490E6's knocked-back enemy flies off, lands and blinks away.
        {join({m(0, 0), m(0, 1), m(walk, 0), m(walk, 1)}, dying_states), true},
        {{m(36, 1), m(36, 2), m(36, 3), m(36, 4)}, false},
        // The walkers of tables 0x0205E0 and 0x01BDD8 have no hit check:
        // they walk on through the riders' fire.
        {{m(0, 0), m(walk, 0), m(walk, 1)}, false},
        {{m(0, 0), m(0, 1), m(walk, 0), m(walk, 1)}, false},
    };
    for (uint32_t w = 0; w < campaign_mode_wave_count; ++w)
        for (uint32_t k = 0; k < 2; ++k) {
            const campaign_mode_enemy& enemy = campaign_mode_waves[w].enemies[k];
            const uint16_t program = uint16_t(campaign_mode_first_program + 2 * w + k);
            const expected_life& e = expected[2 * w + k];
            char engine[8];
            std::snprintf(engine, sizeof engine, "%06X", unsigned(enemy.engine));
            SCOPED_TRACE(std::string("engine ") + engine + ", mode " + std::to_string(enemy.mode) +
                         ", program " + std::to_string(program));
            const std::vector<enemy_life> lives = campaign_lives_of(program, 3);
            ASSERT_EQ(lives.size(), 1u) << "each enemy comes once";
            const enemy_life& life = lives[0];
            const std::string text = life_text(life, true);
            EXPECT_EQ(campaign_slots->stage[life.created], campaign_mode_waves[w].stage) << text;
            // Seen first in its own mode (the start, after the walk's set-up).
            EXPECT_EQ(life.steps.front() >> 8, enemy.mode == campaign_walk_set_up ? 0 : enemy.mode) << text;
            EXPECT_TRUE(in_order(life, e.steps)) << text;
            // Freed: shot, blinked away or left the picture.
            EXPECT_NE(life.freed, 0) << text;
            const bool shot = std::find(life.steps.begin(), life.steps.end(), mode_and_state(dying, 0)) != life.steps.end();
            EXPECT_EQ(shot, e.shot) << text;
        }
}

} // namespace
