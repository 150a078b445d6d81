// The campaign's bosses of stages 3 to 5, whose fights run in the mode
// commands of their object programs: each boss's type, program and data,
// and the stage whose boss wave brings it in place of stage 0's boss.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// The boss of type routine 0x02194A and command 0x021A72: ten records that
// walk in from the right, throw, walk to a picture's edge and back, aim and
// fire series at the riders, and, beaten, ride off the picture.
constexpr uint8_t campaign_boss_02194a_type = 0x51;
constexpr uint16_t campaign_boss_02194a_program = 113;
constexpr uint32_t campaign_boss_02194a_stage = 4;
constexpr uint16_t campaign_boss_02194a_speed = 0x0600; // 1/256 pixel a frame
// Its hit points with two players (a rider shot takes 2), and with one: the
// real programs' campaign loses its first rider for good in stage 3, where
// the probed run continues it, and the lone rider's fight lasts about as
// long as the two riders' (a few hit points more take it through another
// walk to an edge and back).
constexpr uint16_t campaign_boss_02194a_hit_points = 144;
constexpr uint16_t campaign_boss_02194a_lone_hit_points = 84;

// Every boss above, each in its stage's boss wave.
void put_campaign_mode_bosses(synthetic_program& program);
