// The riders' contacts with the objects of the campaign's first stage: a
// variant of the riders' scenes' program (scene_rs.h) whose first stage
// brings in, in waves of its own, zone objects (a platform, an object to
// lift and throw, a ground that pushes, and two carriers that take a rider
// who stands on them with up held), the pick-up items of every kind, and
// the item carriers whose shot-off load falls to the floor; and a script in
// which the two riders walk into them, lift and throw, collect the items,
// shoot the carriers and ride the carriers' sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

constexpr size_t scene_rs2_frames = 2400;
std::string scene_rs2_script();

synthetic_program scene_rs2_program();
const char* write_scene_rs2_pack(const char* path);
