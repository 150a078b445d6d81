// More chains of the riders' automatic states, on the scene programs of
// scene_rs3.h (the camera stands in the campaign's first stage and hands its
// idle riders to automatic state 45, the scene object and the hopping
// special object on the stage): the walk off past the screen's right edge to
// the kind's map x and back left into control, the jumps and landings of the
// sequences' later states, and the high jump onto the carrier ridden until
// the camera's map x of its release.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/board_fixture.h"

// The wait for the special object's end, the walk right past the screen's
// edge and on to the kind's map x, and the walk back left into control.
synthetic_program scene_sq2_walk_off_program();
const char* write_scene_sq2_walk_off_pack(const char* path);

// The jump right off x 160 and its landing, the countdown's high jump and
// its landing, the step onto the ground below and the hand-back to control.
synthetic_program scene_sq2_landings_program();
const char* write_scene_sq2_landings_pack(const char* path);

// The scene object taken as the carrier, the high jump from it and the
// landing on it, ridden at its offset until the camera reaches the map x of
// its release.
synthetic_program scene_sq2_ride_program();
const char* write_scene_sq2_ride_pack(const char* path);

// The step on the ground below, each frame, along stage 0's floor.
synthetic_program scene_sq2_ground_step_program();
const char* write_scene_sq2_ground_step_pack(const char* path);

// The runs play scene_rs3_script().
