// The attract pack with what a game of riders reaches: the movement, action,
// aim and shot tables of the rider data generators, jump presses to the side
// held, the after-stage routine table, the tally and score data of a cleared
// stage, and code tables that take the riders through the walk-off after a
// stage (the kind states 0x05873C and 0x0584C6) and through stage 6's end
// scene (a ride to the right, 0x05779C, into the wait for the screen's right
// edge, 0x057DBA). The attract pack already holds the four player records
// with their pose and script tables (one pose for every number), the part
// routines' table (every entry the empty routine) and, in its small stage,
// the floor: the solid attribute (classes 8, 16 and 32) in the two bottom
// metatile rows, below the walk-in height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// The pack's horse goal x of stage 6 (every rider kind): far right, so that
// the end scene's ride goes at its fastest speed.
constexpr uint16_t rider_pack_goal_x = 1000;

synthetic_program rider_program();
// Writes the pack; returns the failure's text, or none.
const char* write_rider_pack(const char* path);

// The script's frames: coins and buttons, the stage poke, right held by both
// players, their jumps and shots, and the stand-in pokes of the stage's end.
constexpr int rider_coin_frame = 100;
constexpr int rider_stage_poke_frame = 145;
constexpr int rider_hold_right_frame = 500;
constexpr int rider_release_right_frame = 800;
constexpr int rider_jump_frames[2] = {600, 620};
constexpr int rider_shot_frames[2] = {700, 720};
constexpr int rider_boss_defeat_frame = 1000;
constexpr int rider_scene_event_frame = 1100;
constexpr int rider_death_end_frame = 1400;

// Two players join with coins and their buttons, the stage is set to 6,
// both walk right, jump and shoot; then the pokes that stand in for the
// boss's defeat and its scene object lead through the stage's end.
std::string rider_script();

// The two players' inputs that the game's lines of the rider script use.
struct rider_game_inputs {
    const char* right[2];
    const char* jump[2];
    const char* shoot[2];
};
// The rider script's lines from the stage poke on (right held, the jumps and
// shots, the stand-in pokes of the stage's end, the end), `shift` frames
// later, on the given inputs.
std::string rider_game_lines(const rider_game_inputs& inputs, int shift);

// A script line that pokes a work-RAM byte at a frame: "F poke AAAAAA VV",
// with " # note" when a note is given.
std::string poke_line(int frame, uint32_t address, uint8_t value, const char* note = nullptr);
// The poke that sets the stage to play to 6 (a stand-in for the flow's
// choice of the stage).
std::string stage_6_poke_line(int frame, const char* note = nullptr);
constexpr size_t rider_script_frames = 6000;
