// The campaign's bosses beyond stage 0's: each boss's type, program and
// data, and the stage whose boss wave brings it in place of stage 0's boss.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// The boss of type routine 0x022FA8 and command 0x02306C: eight records
// that come in, aim and fire in the patterns of its four tables, and die
// in a fall, a bounce, a landing and a last series in eight angles.
constexpr uint8_t campaign_boss_022fa8_type = 0x12;
constexpr uint16_t campaign_boss_022fa8_program = 8;
constexpr uint32_t campaign_boss_022fa8_stage = 1;
// Its hit points with two players (a rider shot takes 2): enough to outlast
// its entrance under the riders' shots and fire series in its attack.
constexpr uint16_t campaign_boss_022fa8_hit_points = 240;

// Every boss above, each in its stage's boss wave.
void put_campaign_bosses(synthetic_program& program);
