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

// The campaign's program with the shot cycle's further actions (the stance,
// the aim pair's end, the throw), which an aimed shot and a held object
// lead to: without them a rider that has aimed keeps its action running,
// and its landings wait for ever.
synthetic_program scene_rs_program();
const char* write_scene_rs_pack(const char* path);

// That program with stage 0's entry word on horseback: the riders
// ride into the first stage and play it mounted.
synthetic_program scene_rs_horse_program();
const char* write_scene_rs_horse_pack(const char* path);

// The campaign's program whose first stage hands its riders to their
// automatic sequences: stage 0's scroll record is a copy of its own whose
// layer A script, at `scene_rs_sequence_distance` pixels, stops the camera
// and turns the scroll direction back (negative), which takes every rider
// that stands idle into automatic state 45; the automatic states' table
// leads from there through the sequences of the program data below, back
// to control, and so round again while the camera stands.
constexpr uint16_t scene_rs_sequence_distance = 0x0080;
synthetic_program scene_rs_sequence_program();
const char* write_scene_rs_sequence_pack(const char* path);
