// More stage objects in play: the campaign pack with the shot cycle's
// further actions (among them the throw of a held object) and, in stage 0,
//
// - early waves of the simple set pieces that slide, drift, hum, end with
//   their animation or stand until the scroll culls them, the standing
//   two-colour pieces, an explosion and a block drawer that draws four
//   blocks into the map;
// - in place of the boss's wave, the hopping special object (the stage's
//   controlling object) with the signalled scenery, the stage flash's eight
//   launched pieces, which wait for the special object, the caption walker
//   and the piece thrown to the ground line;
// - a wave after it with the thrown explosive, the thrown and the bouncing
//   pieces, two zoom pulses and a scrolling strip;
// - a late wave with the falling platform, set up into its state 4, which a
//   rider on foot lifts and lets go; and one just before the camera holds
//   with the wobble that lasts while it holds, the liftable angled piece and
//   the boarding carrier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

struct scene_t2c_object {
    uint32_t routine;
    uint8_t wave; // an index of scene_t2c_positions
    int16_t dx, dy;
    const char* name;
};
extern const scene_t2c_object scene_t2c_objects[];
extern const size_t scene_t2c_object_count;
// The map positions of the waves (pixels of layer A's odometer): three early
// waves, the boss wave's, one after it, the falling platform's and one just
// before the camera holds at the map's end (1024).
constexpr uint16_t scene_t2c_positions[] = {96, 176, 256, 384, 560, 944, 1008};
constexpr size_t scene_t2c_wave_count = sizeof(scene_t2c_positions) / sizeof(scene_t2c_positions[0]);
static_assert(scene_t2c_wave_count <= 8, "the variant's region holds eight wave scripts");
// The type each routine's object takes.
uint8_t scene_t2c_type(uint32_t routine);

synthetic_program scene_t2c_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_t2c_pack(const char* path);
// The kept run: the campaign script's first frames.
constexpr size_t scene_t2c_run_frames = 2000;
std::string scene_t2c_script();
