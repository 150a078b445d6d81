// Further chains of the riders' automatic and kind states: the states that
// hold a rider in place for good (each in a run of its own, on the scene
// programs of scene_rs3.h), the waits for the hopping special object's type
// state and end, for the side jump's map x and for the carrier's type state,
// the climb jump's countdown, and after stage 0's act the countdown to the picked rider's pose
// and the waits for the start signal and the special object.
#pragma once

#include "tests/support/board_fixture.h"

// The rider held at its kind's map x on the screen, each frame (state 45).
synthetic_program scene_sq3_map_x_hold_program();
const char* write_scene_sq3_map_x_hold_pack(const char* path);

// The rider held in the sequence with nothing more done (state 45).
synthetic_program scene_sq3_still_hold_program();
const char* write_scene_sq3_still_hold_pack(const char* path);

// The rider launched upward each frame (state 45).
synthetic_program scene_sq3_launch_hold_program();
const char* write_scene_sq3_launch_hold_pack(const char* path);

// The wait for the hopping special object's type state 4 (state 45), which
// hands on to state 27.
synthetic_program scene_sq3_special_wait_program();
const char* write_scene_sq3_special_wait_pack(const char* path);

// The wait for the special object's end (state 45), into 46.
synthetic_program scene_sq3_special_end_wait_program();
const char* write_scene_sq3_special_end_wait_pack(const char* path);

// The wait for the side jump's map x (state 45), into 58.
synthetic_program scene_sq3_side_jump_program();
const char* write_scene_sq3_side_jump_pack(const char* path);

// The climb jump's countdown (state 45).
synthetic_program scene_sq3_climb_jump_program();
const char* write_scene_sq3_climb_jump_pack(const char* path);

// The walk to the scene object taken as the carrier and the wait for the
// carrier's type state 252 (state 37).
synthetic_program scene_sq3_carrier_wait_program();
const char* write_scene_sq3_carrier_wait_pack(const char* path);

// The runs above play scene_rs3_script().

// After stage 0's act (which leads every rider to kind index 6): the
// countdown to the picked rider's pose (6) and the wait for the rider's
// start signal (7). Played with scene_sq2_after_stage_script().
synthetic_program scene_sq3_after_stage_signal_program();
const char* write_scene_sq3_after_stage_signal_pack(const char* path);

// After stage 0's act: the wait for the special object's type state 4 (6).
synthetic_program scene_sq3_after_stage_special_program();
const char* write_scene_sq3_after_stage_special_pack(const char* path);
