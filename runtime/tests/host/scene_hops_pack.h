// The hop stage: a variant of the enemy pack whose demo stage brings in
// enemies on the four behaviour tables of the object programs (0x01BDD8,
// 0x01CB3C, 0x01E9FA and 0x0205E0). Walkers cross, from right to left, a
// ceiling over the entry, ground of result 4, a hill of two slopes, a gap,
// a step onto a block and a marked level under an overhang before a wall;
// the other enemies start in a mode of their table each (leaps, two-stage
// leaps, hops, stands, vertical moves, falls and landings) where the
// camera has stopped, and go on by the modes their handlers choose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// A behaviour-table enemy: walking from the start of its table (mode 0), or
// started in a mode of it.
constexpr uint8_t hop_walk = 0xFF;
struct hop_enemy {
    uint32_t command; // the behaviour entry's object-program command
    uint8_t mode;     // the mode it starts in, or hop_walk
    int16_t x_offset; // pixels from the right of the picture (a multiple of 4)
    int16_t dy;       // pixels from the wave's height to the enemy's
    bool moving;      // already walking leftward as it starts in its mode
};
// One wave creates them one after another, `hop_enemy_gap` frames apart:
// those started in a mode at the ground's height (an entry 12 lower than
// the walkers'), under the ceiling (-32) or above the ground (the downward
// move).
constexpr hop_enemy hop_enemies[] = {
    {0x01E9C6, hop_walk, 0, 0, false},
    {0x01E9C6, 13, -32, -12, false},
    {0x01E9C6, 8, -32, -12, false},
    {0x01CAF8, hop_walk, 0, 0, false},
    {0x01E9C6, 2, -220, -12, false},
    {0x01E9C6, 10, -96, -12, false},
    {0x01E9C6, 24, -256, 48, false},
    {0x01BDBE, hop_walk, 0, 0, false},
    {0x01E9C6, 23, -32, -12, false},
    {0x01E9C6, 17, -128, 128, false},
    {0x0205C6, hop_walk, 0, 0, false},
    {0x01E9C6, 12, -96, -12, false},
    {0x01CAF8, 9, -64, -12, false},
    {0x01CAF8, 23, -32, -12, false},
    {0x01CAF8, 10, -96, -12, false},
    {0x01CAF8, 12, -128, -12, false},
    {0x01CAF8, 13, 0, -12, true},
    {0x01CAF8, 24, -256, 48, false},
    {0x01CAF8, 15, -20, -12, false},
    {0x01BDBE, 8, -96, -12, false},
    {0x01E9C6, 9, -64, -12, false},
    {0x01E9C6, 6, -64, -12, false},
};
constexpr size_t hop_enemy_count = sizeof(hop_enemies) / sizeof(hop_enemies[0]);
constexpr uint8_t hop_first_delay = 60, hop_enemy_gap = 100;
constexpr uint16_t hop_first_program = 40;
constexpr uint8_t hop_type = 0x62;
// Records 40 to 55: the second slot group the wave takes record runs of.
constexpr uint32_t hop_second_group_start = 0x180000 + 0x80 * 40, hop_second_group_end = 0x180000 + 0x80 * 56;

synthetic_program hop_program();
// Writes the pack; returns the failure's text, or none.
const char* write_hop_pack(const char* path);

// No coins: the story, the title and the first demo's stage.
extern const char hop_script[];
constexpr size_t hop_script_frames = 5800;
