// The riders' own scenes in the campaign's first stage: the riders run
// through their whole repertoire of moves (every joystick direction, jumps
// to each side, crouched and aimed shots) on the campaign's pack; and
// variants of the campaign's program in which stage 0 brings the riders in
// on horseback, or hands them to their automatic sequences.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/board_fixture.h"

// The moves script: the two players join as in the campaign script and,
// from the first stage's walk on, step through the joystick's directions
// (each held a while, right held most), jump while holding each side and
// shoot every 12 frames, each player in an order of its own.
constexpr size_t scene_rs_moves_frames = 3000;
std::string scene_rs_moves_script();

// The campaign's program with stage 0's entry word on horseback: the riders
// ride into the first stage and play it mounted.
synthetic_program scene_rs_horse_program();
const char* write_scene_rs_horse_pack(const char* path);
