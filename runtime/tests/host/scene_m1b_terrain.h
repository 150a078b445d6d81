// The terrain scene of engine 0x0459AA: the scene pack of the other engines'
// terrain (from right to left a slope up, a plateau and a slope down, ground
// of result 4, a block with a step face on either side, more ground of
// result 4 and a high wall), with a strip of slow ground (result 5) 37
// pixels above the first stretch of ground of result 4, and in place of its
// waves walkers on engine 0x0459AA: those that walk the whole way, jump onto
// the block and turn at the wall, and those that start under the slow
// ground, walk it slowly and stop there to shoot their volleys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// What the object program does before the engine: the walk's set-up
// (leftward, pose 1 and the speed), or a start in a given mode.
constexpr uint8_t scene_m1b_terrain_walk = 0xFF;
struct scene_m1b_terrain_enemy {
    const char* name;
    uint8_t mode;     // or scene_m1b_terrain_walk
    int16_t x_offset; // pixels from the right of the picture (a multiple of 4)
    int8_t dy;        // pixels above the wave's height (72)
    uint8_t delay;    // frames from the previous enemy (or the wave's opening)
};
// The block's right face is its column of cells at x 248 to 255 (x offset
// -180), down into the ground's top three cell rows.
constexpr scene_m1b_terrain_enemy scene_m1b_terrain_enemies[] = {
    {"walker over the whole scene", scene_m1b_terrain_walk, 0, 0, 40},
    {"second walker", scene_m1b_terrain_walk, 0, 0, 60},
    {"slow walker under the slow ground", 17, -160, 0, 60},
    {"walker that starts under the slow ground", scene_m1b_terrain_walk, -176, 0, 60},
    {"walker on ground of result 4", 2, -128, 0, 60},
    {"walker of mode 2 in the block's face", 2, -180, -8, 60},
    {"jump down from the block's face", 9, -180, 20, 60},
    {"slope walker of mode 3 in the block's face", 3, -180, -8, 60},
};
constexpr size_t scene_m1b_terrain_enemy_count = sizeof(scene_m1b_terrain_enemies) / sizeof(scene_m1b_terrain_enemies[0]);
constexpr uint16_t scene_m1b_terrain_first_program = 60;

synthetic_program scene_m1b_terrain_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_m1b_terrain_pack(const char* path);

// No coins: the story, the title and the first demo's stage.
extern const char scene_m1b_terrain_script[];
constexpr size_t scene_m1b_terrain_script_frames = 6000;
