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
#include <vector>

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

// The wait for the target height, the countdown to the scene walk left and
// the walk's end back into control.
synthetic_program scene_sq2_scene_walk_program();
const char* write_scene_sq2_scene_walk_pack(const char* path);

// The scene walk's start, which with no scene walk going on hands back to
// control at once.
synthetic_program scene_sq2_scene_walk_start_program();
const char* write_scene_sq2_scene_walk_start_pack(const char* path);

// The walk to x 320 and the hand-back to control there.
synthetic_program scene_sq2_target_walk_program();
const char* write_scene_sq2_target_walk_pack(const char* path);

// The steer toward the kind's mount point and the walk on to the target.
synthetic_program scene_sq2_mount_program();
const char* write_scene_sq2_mount_pack(const char* path);

// The runs above play scene_rs3_script().

// The riders' kind states: a routine a kind-state index.
struct scene_sq2_kind_state {
    uint8_t index;
    uint32_t routine;
};

// The campaign's program with stage 0's horse x by rider kind inside the
// picture's playing band and the kind states' table's entries of `chain`:
// the base of the after-stage chains.
synthetic_program scene_sq2_after_stage_chain_program(const std::vector<scene_sq2_kind_state>& chain);

// The campaign's program whose riders' kind states after stage 0's act
// (index 0, the picked rider's act, leads every rider to index 6) are
// re-tabled through the walk-off's states: the end of the walk, the stage
// tests, the poses and the picked rider's timed scene event with its
// signals, the stored jump and its landing, the walk to the horse's x and
// the loop back to index 6.
synthetic_program scene_sq2_after_stage_act_program();
const char* write_scene_sq2_after_stage_act_pack(const char* path);

// The same with the walk to the horse's x at once after the act, and then
// a loop of timed poses and signals to the scene object.
synthetic_program scene_sq2_after_stage_horse_program();
const char* write_scene_sq2_after_stage_horse_pack(const char* path);

// The after-stage runs play the campaign script's first frames, through
// stage 0's end.
constexpr size_t scene_sq2_after_stage_frames = 2000;
std::string scene_sq2_after_stage_script();
