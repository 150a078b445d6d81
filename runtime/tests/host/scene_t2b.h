// Barrier pieces struck while the camera holds, in play: the campaign pack
// with, in place of stage 0's boss wave, a wave that brings the hopping
// special object (the stage's controlling object) and the signalled scenery
// it signals; a later wave brings the falling platform, set up into its
// state 4, which a rider on foot lifts and (as its state is 4) lets go again
// when the lift's stop ends; and a wave just before the camera holds at the map's end brings
//
// - two barrier pieces (one of each facing) in the riders' line of fire,
//   struck by their shots once the camera holds: the first to die rewrites
//   the terrain at its three screen points and signals the other into its
//   own death; both fall, land and end. They take the six records
//   0x180900-0x180BFF, the strikers that the wrecks test themselves
//   against;
// - a wreck under the first piece, which its fall strikes: the wreck dies,
//   rewrites the map under itself and calls the riders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// One object of the wave: the routine its type entry names and where the
// wave creates it (pixels from the picture's right edge and the wave's
// height).
struct scene_t2b_object {
    uint32_t routine;
    uint8_t wave; // an index of scene_t2b_positions
    int16_t dx, dy;
    const char* name;
};
extern const scene_t2b_object scene_t2b_objects[];
// The map positions of the waves (pixels of layer A's odometer): the boss
// wave's, the falling platform's, and one just before the camera holds at
// the map's end (1024).
constexpr uint16_t scene_t2b_positions[] = {384, 944, 1008};
constexpr size_t scene_t2b_wave_count = sizeof(scene_t2b_positions) / sizeof(scene_t2b_positions[0]);
extern const size_t scene_t2b_object_count;
// The type each routine's object takes.
uint8_t scene_t2b_type(uint32_t routine);

synthetic_program scene_t2b_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_t2b_pack(const char* path);
// The kept run: the campaign script's first frames.
constexpr size_t scene_t2b_run_frames = 2000;
std::string scene_t2b_script();
