// The stage objects that the campaign leaves out, in play: the campaign pack
// with, in stage 0 before its boss's wave, waves that bring
//
// - the scripted moment's objects: the signalled scenery that takes the
//   scene pointer, the hopping special object (whose set-up signals it and
//   which becomes the stage's controlling object), two objects that wait for
//   a signal of their own, the jumper that waits for the objects' kill flag
//   and two barrier pieces of the kinds that face left and right, whose
//   controlling object is the hopping one;
// - the approacher, which walks to the scene object's x and plays its timed
//   sounds;
// - the two wrecks: shot by the riders, each raises the kill flag (which
//   sends the jumper off and the barrier pieces into their deaths), starts
//   its debris' scripts, rewrites the map under itself and calls the riders;
// - the set-up-only types, the colour variants, the culled and the
//   program-driven objects, the scenery sprites at their seven scales and
//   the simple set pieces, each set up and left to its animation, its cull
//   or the scroll; and the falling platform, which rests after its set-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/board_fixture.h"
#include "tests/support/object_data_types.h"

// One object of the scene: the routine its type entry names, the wave it
// comes in (an index of scene_t2_positions) and where the wave creates it
// (pixels from the picture's right edge and the wave's height).
struct scene_t2_object {
    uint32_t routine;
    uint8_t wave;
    int16_t dx, dy;
    const char* name;
};
constexpr uint16_t scene_t2_positions[] = {96, 136, 176, 216, 256, 296, 336};
constexpr size_t scene_t2_wave_count = sizeof(scene_t2_positions) / sizeof(scene_t2_positions[0]);

// The objects, in the order of their waves.
extern const scene_t2_object scene_t2_objects[];
extern const size_t scene_t2_object_count;
// The type each object takes: the first type number, from 1 up, whose type
// entry, part count and score index no other part of the campaign has put.
uint8_t scene_t2_type(uint32_t routine);
// The first type number, from 1 up and then the negative ones, whose type
// entry, part count and score index are all still unwritten in `program`
// (`k` names the object in the failure's text).
uint8_t scene_t2_free_type(const synthetic_program& program, size_t k);
// The k-th object's type: a free type (scene_t2_free_type) given the entry
// `routine`, `records` records and the stage's score index.
uint8_t put_scene_t2_type(synthetic_program& program, size_t k, uint32_t routine, uint8_t records);
// The pose list at `pose_list` of eight poses, each `ending_stream`, a
// stream that marks its animation's end after its first frame.
void put_scene_t2_poses(synthetic_program& program, uint32_t pose_list, uint32_t ending_stream);
// An animation set that no other part has put, for part `part`: every pose
// (as many as 26, or as the room before another part's table) the pose list
// `pose_list`.
void put_scene_animation(synthetic_program& program, uint32_t set, uint32_t pose_list, const char* part);
// Puts `states` into the state table at `table` and, where they have no
// state 1, a resting state 1 that names none of the routine's targets;
// claims the table's entries from its lowest state to its highest for `part`.
void put_scene_state_table(synthetic_program& program, uint32_t table, const std::vector<state_entry>& states,
                           const char* part);
// The first slot group of 1-15 that no part has put.
uint8_t scene_free_slot_group(const synthetic_program& program, const char* part);

synthetic_program scene_t2_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_t2_pack(const char* path);
// The kept run: the campaign script's first frames.
constexpr size_t scene_t2_run_frames = 2400;
std::string scene_t2_script();
