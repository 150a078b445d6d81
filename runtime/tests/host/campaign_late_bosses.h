// The campaign's bosses of stages 6 and 7: each boss's type, program and
// data, and the stage whose boss wave brings it in place of stage 0's boss.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// The boss of type routine 0x027852 and command 0x02792E: four records that
// come in behind four covers (type 0xEA, the type its command lists), jump
// from spot to spot, fire series at the riders, walk to a cover, drop for
// their last life and fall in their defeat.
constexpr uint8_t campaign_boss_027852_type = 0x58;
constexpr uint16_t campaign_boss_027852_program = 120;
constexpr uint32_t campaign_boss_027852_stage = 6;
constexpr uint8_t campaign_cover_type = 0xEA;
// Its hit points with two players (a rider shot takes 2): a few shots make
// it wounded (below 256), many more badly wounded (below 80), when it drops.
constexpr uint16_t campaign_boss_027852_hit_points = 190;

// Every boss above, each in its stage's boss wave.
void put_campaign_late_bosses(synthetic_program& program);
