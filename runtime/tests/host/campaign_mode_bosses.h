// The campaign's bosses of stages 3 to 5, whose fights run in the mode
// commands of their object programs: each boss's type, program and data,
// and the stage whose boss wave brings it in place of stage 0's boss.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The boss of type routine 0x02194A and command 0x021A72: ten records that
// walk in from the right, throw, walk to a picture's edge and back, aim and
// fire series at the riders, and, beaten, ride off the picture.
constexpr uint8_t campaign_boss_02194a_type = 0x51;
constexpr uint16_t campaign_boss_02194a_program = 113;
constexpr uint32_t campaign_boss_02194a_stage = 4;
constexpr uint16_t campaign_boss_02194a_speed = 0x0600; // 1/256 pixel a frame
// Its hit points with two players (a rider shot takes 2), and with one
// rider left in the game: a lone rider's fight lasts about as long as two
// riders' (a few hit points more or less take it through another walk to an
// edge and back, or not), so that a game that has lost a rider by stage 4
// keeps the pace of one that has not.
constexpr uint16_t campaign_boss_02194a_hit_points = 144;
constexpr uint16_t campaign_boss_02194a_lone_hit_points = 84;

// Every boss above, each in its stage's boss wave.
void put_campaign_mode_bosses(synthetic_program& program);

// The campaign's program with the stage-4 boss's head striking the riders
// it touches, and the riders' control exits that knock a struck rider down:
// the riders walk into it where its entry stops and are knocked down again
// and again, so that it jumps while neither is live.
synthetic_program stage_4_boss_02194a_striking_program();
// Its hit points with two players: enough that it outlasts its entry, in
// which the riders shoot it whenever they are back, and few enough that they
// beat it soon after its jumps, long before their lives run out.
constexpr uint16_t campaign_boss_02194a_striking_hit_points = 90;

// Two bosses that the campaign's stages cannot end with, put into the
// campaign's program on their own for the probe to play their fights.
//
// The boss of type routine 0x0221C2 and command 0x0222AA in stage 3's boss
// wave: eleven records that come in, search for the riders and their shots,
// dodge in two stances, fire, jump and hop toward the riders and, beaten,
// leap, land, bounce at the ground level and wait to be carried off left of
// x 72 by the second scroll pair as the riders walk off. Stage 0's flat map,
// which every stage plays, ends about 640 pixels past the boss wave, and the
// walk-off scrolls to its end before the bounce, so the boss waits for ever.
constexpr uint8_t campaign_boss_0221c2_type = 0x50;
constexpr uint16_t campaign_boss_0221c2_program = 112;
constexpr uint32_t campaign_boss_0221c2_stage = 3;
// Its hit points with two players: few enough that the riders, standing at
// the map's end when it comes, beat it before its hops take it past them,
// and enough that it fires and hops from its stance before it falls.
constexpr uint16_t campaign_boss_0221c2_hit_points = 32;
void put_stage_3_boss_0221c2(synthetic_program& program);
// The boss of type routine 0x0291B8 and command 0x0292A6 in stage 5's boss
// wave: six records that leap in, guard against the riders' shots, act
// against a rider close by, leap about firing fans and, beaten, leap back,
// land, pause and advance the game flow. Its head can be struck only until
// the top of its first leap, and nothing of its defeat raises the victory
// flag that starts the riders' walk-off, so its stage's tally waits for
// ever.
constexpr uint8_t campaign_boss_0291b8_type = 0x52;
constexpr uint16_t campaign_boss_0291b8_program = 114;
constexpr uint32_t campaign_boss_0291b8_stage = 5;
void put_stage_5_boss_0291b8(synthetic_program& program, uint16_t hit_points);
// Its hit points when it survives its entry and fights on: it leaps, lands
// high, guards against the riders' shots and acts against a rider close by;
// and when the riders' shots beat it in its entry, before its first leap.
constexpr uint16_t campaign_boss_0291b8_fight_hit_points = 20;
constexpr uint16_t campaign_boss_0291b8_entry_hit_points = 4;

// The kept runs of these fights: the campaign's pack with the boss put into
// it alone, played by the two-player campaign script's first frames
// (campaign_script(frames)): the 0x0221C2 boss's run ends 120 frames into
// its wait for the scroll; the 0x0291B8 boss's fight, with the fight's hit
// points, 60 frames after its first close action has handed back to its
// guard, and its defeat, with the entry's, 120 frames after it has advanced
// the flow; and, on the campaign's program with the stage-4 boss striking
// (above), that boss's jumps and defeat, 120 frames after it has been freed
// with the flow's step. Each writer returns the failure's text, or none.
constexpr size_t campaign_boss_0221c2_run_frames = 8520;
constexpr size_t campaign_boss_0291b8_run_frames = 12770;
constexpr size_t campaign_boss_0291b8_beaten_run_frames = 12570;
const char* write_stage_3_boss_0221c2_pack(const char* path);
const char* write_stage_5_boss_0291b8_pack(const char* path);
const char* write_stage_5_boss_0291b8_beaten_pack(const char* path);
constexpr size_t campaign_boss_02194a_striking_run_frames = 10112;
const char* write_stage_4_boss_02194a_striking_pack(const char* path);
