// Shooters, falling figures, props, homing objects and burn-out throws in
// play: the campaign pack with, in stage 0 before its boss's wave, waves of
// the object types the campaign's own stages never bring.
//
// - Five shooters of the shooters' animation set whose hits pick hit modes
//   2 or 3 (at random) and 6 of table 0x01C4D8, standing until the riders
//   shoot them, and the five single-state figures of the same set.
// - Three figures of the shared animation set that, shot (or, for the one
//   on a solid prop, once its prop is shot and loses its solidity), fall,
//   strike the floor once and leave it; the four props of one set-up, one
//   of which is the stage's special object.
// - The enemy that, killed, falls, lands, hops once and drops away; the
//   object that drifts left and speeds up; the one that bounces once at
//   ground level and drops out; the one that homes in on the first rider.
// - The thrown object that lands and burns out, the one that falls under
//   no speeds of its own, and the one placed already lying; one of each
//   lying one shot.
// - A shooter that aims at the nearest rider and fires bursts of five
//   projectiles, one of each kind that falls to rest, flies and lands or
//   bends down onto the floor; harmless to the riders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The scene's objects: their type, type routine and object program (0: none).
struct scene_t1_object {
    uint8_t type;
    uint32_t routine;
    uint16_t program;
};
constexpr scene_t1_object scene_t1_objects[] = {
    // Shooters with a hit mode.
    {0x18, 0x023DDA, 220}, {0x19, 0x023E16, 221}, {0x1A, 0x023E32, 222}, {0x1B, 0x023E62, 223},
    {0x1C, 0x024008, 224},
    // The single-state figures.
    {0x1D, 0x0240AC, 0}, {0x1E, 0x0240C0, 0}, {0x1F, 0x0240D4, 0}, {0x01, 0x024150, 0}, {0x02, 0x024164, 0},
    // The falling figures (type 0xCE lands with its own sound), the solid
    // prop, the other props.
    {0x03, 0x0249EE, 0}, {0xCE, 0x024A0E, 0}, {0x04, 0x024A2E, 0}, {0x05, 0x024C44, 0}, {0x06, 0x02497E, 0},
    {0x07, 0x024B84, 0}, {0x08, 0x024BCC, 0}, {0x09, 0x024CA0, 0},
    // The homing types' file.
    {0x0A, 0x02153E, 0}, {0x0B, 0x022D3E, 0}, {0x0C, 0x022DE0, 0}, {0x0D, 0x022E88, 225},
    // The burn-out throws.
    {0x0E, 0x025E14, 0}, {0x32, 0x025E48, 0}, {0x5A, 0x026062, 0},
    // The shooter that fires the projectiles of five kinds.
    {0x5B, 0x023FEC, 226},
};
// The projectile types its attack launches, one of each kind routine (in
// order: 0x029948, 0x044AB4, 0x044AFC, 0x044B6A, 0x044CD6; type 4 turns at
// once).
constexpr uint8_t scene_t1_projectile_types[] = {0x01, 0x02, 0x03, 0x05, 0x04};
constexpr size_t scene_t1_object_count = sizeof(scene_t1_objects) / sizeof(scene_t1_objects[0]);
// The index in scene_t1_objects of the object with `routine`.
constexpr size_t scene_t1_index(uint32_t routine)
{
    for (size_t k = 0; k < scene_t1_object_count; ++k)
        if (scene_t1_objects[k].routine == routine)
            return k;
    return scene_t1_object_count;
}

synthetic_program scene_t1_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_t1_pack(const char* path);
// The campaign script's first frames: through stage 0's objects, until the
// last of those that end by themselves has ended.
constexpr size_t scene_t1_run_frames = 1100;
