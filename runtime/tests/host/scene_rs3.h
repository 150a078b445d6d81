// The riders' automatic sequences with the stage's scene objects: variants
// of the campaign's program whose first stage hands its idle riders to their
// automatic states (as scene_rs_sequence_program() does) and brings, before
// the camera stands, the scene object (which takes script_pointer_10615c)
// and the hopping special object (which takes script_pointer_106158); each
// variant's automatic states' table leads the riders through another chain
// of the sequences' states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/board_fixture.h"

// A chain: the automatic state each routine runs in.
struct scene_rs3_state {
    uint8_t state;
    uint32_t routine;
};

// The sequence program with the scene objects' wave (and the wave's
// commands after them) and the automatic states' table's entries of
// `chain`: the base of every chain of this file and of further ones.
synthetic_program scene_rs3_chain_program(const std::vector<scene_rs3_state>& chain,
                                          const std::vector<uint8_t>& commands = {});

// The act beside the special object, the walk to the scene object taken as
// the carrier, the fall of the sequence and its landing.
synthetic_program scene_rs3_act_program();
const char* write_scene_rs3_act_pack(const char* path);

// The walk to the scene object taken as the carrier and the hand-back to
// control with the carrier's award.
synthetic_program scene_rs3_carrier_program();
const char* write_scene_rs3_carrier_pack(const char* path);

// The walks under a held camera with the objects' flag raised: the scene
// entry steered from the kind's start point to its goal, the walks to stage
// 0's goal x and their hand-overs.
synthetic_program scene_rs3_walk_program();
const char* write_scene_rs3_walk_pack(const char* path);

// The goal walks: to x 320, then to the kind's goal x, standing at each,
// and the hand-back to control.
synthetic_program scene_rs3_goal_program();
const char* write_scene_rs3_goal_pack(const char* path);

// The run's script: the players join as in the campaign script, walk right
// into the stage until the camera stands, then stand idle.
constexpr size_t scene_rs3_frames = 2400;
std::string scene_rs3_script();
