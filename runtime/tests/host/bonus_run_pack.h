// The stage pack with the game's way into a bonus stage: stage 1 brings the
// waves and the boss of stage 0, and the bonus stage's data follows it. Two
// players clear stage 0 and stage 1 as the stage script plays stage 0, then
// aim right and shoot at the bonus stage's targets; its tally pays them and
// stage 2 begins.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/board_fixture.h"

synthetic_program bonus_run_program();
// Writes the pack; returns the failure's text, or none.
const char* write_bonus_run_pack(const char* path);

// Stage 1's play comes this many frames after stage 0's, and the stage
// script's lines come again that much later.
constexpr int bonus_run_stage_1_shift = 1483;
// Both players hold right and tap shoot through the bonus stage's play.
constexpr int bonus_run_aim_frame = 3700;
constexpr int bonus_run_release_frame = 4300;
constexpr int bonus_run_shot_every = 16;
constexpr size_t bonus_run_frames = 5200;

// The join, stage 0's lines, stage 1's lines, the bonus stage's, the end.
std::string bonus_run_script();
