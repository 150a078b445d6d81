// Test support: the program data that a real game's bonus stage reads, laid
// over a pack's synthetic program: the targets (the scene's horse riders,
// their state table and tables by place and kind), the sights (aimed places,
// shot places, streams that end after a shot, sounds), the players' score
// displays and hit counters, the scenery, the introduction object, the
// stage's palettes, texts and picture, the target scripts of the two bonus
// stages and the tally's texts. The numbers are small so that a script
// finishes a bonus stage: a few targets, each out for a short while at one
// place.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// Every target of both scripts comes out at this place (0-7): the one that
// the stick pushed right aims at.
constexpr uint8_t bonus_target_place = 3;
constexpr uint8_t bonus_stick_right = 0x02;
// The targets each script releases, the frames from the play's start to the
// first and between the next.
constexpr int bonus_script_targets = 3;
constexpr int bonus_first_target_frames = 20;
constexpr int bonus_target_every = 100;
// A target stays out this long after it has risen.
constexpr uint8_t bonus_target_hold_frames = 60;

// The tile address of the cell where player n's score display shows the
// hits (0-9 in one cell).
constexpr uint32_t bonus_hit_count_cell(uint32_t n) { return 0x600000 + 128 * 26 + 2 * (2 + 9 * n); }

// Writes the bonus stage's data into `program`: its own tables in the
// `bonus_stage_table_bytes` from `tables` on, and the game's fixed ones.
// Data the program already has for the screens between stages (the first
// palette record, the colour animations) is kept.
constexpr uint32_t bonus_stage_tables = 0x0B6000;
constexpr uint32_t bonus_stage_table_bytes = 0x1200;
void put_bonus_stage_data(synthetic_program& program, uint32_t tables = bonus_stage_tables);
