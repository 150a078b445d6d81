// The object-stage pack with a terrain scene for the motion engines
// 0x04B894, 0x0490E6 and 0x04AF92: the stage's map gives, from right to left
// as the enemies walk, a slope up, a plateau and a slope down, ground of
// result 4 before a block with a step face on each side, more ground of
// result 4 up to a high wall, and beyond the wall a level under a ledge.
// Its waves bring in walkers, which walk that ground, and enemies started in
// the engines' other modes: knocked down and knocked back in the air, a
// timed leap, a ledge climb, a stand-and-shoot and a rider of a carrier. The
// camera stops before the enemies come in, so that the map keeps still
// under them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// What the object program does before its engine: the walk's set-up
// (leftward, pose 1 and the speed), or a start in a given mode.
constexpr uint8_t scene_m2_walk = 0xFF;
struct scene_m2_enemy {
    const char* name;
    uint32_t engine;  // the engine's command
    uint8_t mode;     // the mode it starts in, or scene_m2_walk
    int16_t x_offset; // pixels from the right of the picture (a multiple of 4)
    int16_t dy;       // pixels above the wave's height (72)
    uint8_t delay;    // frames from the previous enemy of its wave (or the wave's opening)
};
// The waves, each a chain of enemies; the enemies in the order they come.
constexpr uint32_t scene_m2_wave_count = 3;
constexpr uint32_t scene_m2_per_wave = 4;
constexpr scene_m2_enemy scene_m2_enemies[scene_m2_wave_count][scene_m2_per_wave] = {
    {{"walker on 0x04B894", 0x04B894, scene_m2_walk, 0, 0, 40},
     {"walker on 0x0490E6", 0x0490E6, scene_m2_walk, 0, 0, 60},
     {"knocked down in the air on 0x0490E6", 0x0490E6, 34, -96, 40, 60},
     {"knocked down in the air on 0x04B894", 0x04B894, 34, -128, 40, 60}},
    {{"second knock-down in the air on 0x0490E6", 0x0490E6, 35, -160, 40, 200},
     {"knocked back on 0x04B894", 0x04B894, 36, -232, 0, 60},
     {"knocked back on 0x04AF92", 0x04AF92, 36, -128, 0, 60},
     {"timed leap on 0x0490E6", 0x0490E6, 16, -148, 0, 60}},
    // On the ledges, the shooters in the rectangle of the countdowns.
    {{"ledge climb on 0x0490E6", 0x0490E6, 8, -64, 20, 250},
     {"stand and shoot on 0x04B894", 0x04B894, 10, 4, 84, 60},
     {"carrier rider into the walk on 0x04B894", 0x04B894, 21, -8, 84, 60},
     {"volley walker on 0x04AF92", 0x04AF92, 10, 0, 0, 60}},
};
constexpr size_t scene_m2_enemy_count = scene_m2_wave_count * scene_m2_per_wave;
constexpr uint16_t scene_m2_first_program = 40;
// The type of the six-record enemies (engine 0x04AF92's).
constexpr uint8_t scene_m2_six_record_type = 0x17;

synthetic_program scene_m2_program();
// Writes the pack; returns the failure's text, or none.
const char* write_scene_m2_pack(const char* path);

// No coins: the story, the title and the first demo's stage.
extern const char scene_m2_script[];
constexpr size_t scene_m2_script_frames = 6000;
