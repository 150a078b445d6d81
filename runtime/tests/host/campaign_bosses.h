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

// The brothers (type routines 0x028676 and 0x028692, command 0x028788):
// two bosses of four records that come in together, the first kind leading,
// and bring a shooter each by their scripts on their delays; the brother
// beaten second ends the stage.
constexpr uint8_t campaign_brother_types[2] = {0x13, 0x14};
constexpr uint16_t campaign_brother_programs[2] = {9, 10};
constexpr uint32_t campaign_brothers_stage = 2;
// Each brother's hit points with two players.
constexpr uint16_t campaign_brother_hit_points = 100;

// A stream for every one of `records` records of a boss at `list`, and
// every pose of its stream table `table` on them: the body frame (frame 3
// of the frame table `frames`) for 3 frames, then the end mark with the
// frame held; resumed, the same again.
void put_boss_streams(synthetic_program& program, uint32_t table, uint32_t list, uint32_t stream, uint32_t records,
                      uint32_t frames);
// Attack record `record` (its tables from `tables` on): a series of `shots`
// of the stage's projectiles (list at `list`) at every rank.
void put_boss_series(synthetic_program& program, uint32_t record, uint32_t tables, uint32_t list, uint8_t shots);

// Every boss above, each in its stage's boss wave.
void put_campaign_bosses(synthetic_program& program);
