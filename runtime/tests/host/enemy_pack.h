// The object-stage pack with walking enemies: its waves bring in, at set
// scroll positions, three-record objects of the object-stage type whose
// object programs stand on the motion engines 0x04B894, 0x0490E6 and
// 0x0459AA and on the behaviour table 0x01CB3C. Each engine and the table
// gets a probe record, and the stage's map gives them, from right to left
// as they walk, level ground, steps onto blocks whose far sides are edges, a
// gap, and a marked level under an overhang before a wall. The camera stops
// before the enemies come in, so that the map keeps still under them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The enemies' programs, one a wave, in the order the waves bring them in.
struct enemy_kind {
    uint16_t program_index;
    uint32_t command; // the engine's or the behaviour entry's command
    uint8_t delay;    // frames from the wave's opening to the enemy
    int16_t x_offset; // pixels from the right of the picture (a multiple of 4)
    // The direction angle: the engines walk along it (192 leftward); the
    // behaviour table walks along the rightward 64 mirrored by the facing.
    uint8_t angle;
};
constexpr enemy_kind enemy_kinds[] = {
    {20, 0x04B894, 100, 0, 192},
    {21, 0x0490E6, 160, 0, 192},
    {22, 0x0459AA, 220, 0, 192},
    {23, 0x01CAF8, 250, -192, 64},
};
constexpr size_t enemy_count = sizeof(enemy_kinds) / sizeof(enemy_kinds[0]);
// The wave list's scroll positions: one enemy a wave.
constexpr uint16_t enemy_wave_positions[enemy_count] = {24, 40, 56, 72};
constexpr uint16_t enemy_walk_speed = 0x0100; // a pixel a frame

synthetic_program enemy_program();
// The pieces of the pack that its variants share. The stage map's metatile
// at `column` (from the map's left end, 32 pixels each) and `row` (0-7 from
// the top; the ground's top is row 6) takes the attribute set `set`, whose
// 4 rows of 4 cells (from the top) `put_attribute_set` writes.
constexpr uint32_t metatile_attributes = 0x05E1DA; // 16 bytes a set
void put_attribute_set(synthetic_program& program, uint8_t set, const uint8_t (&rows)[4][4]);
void put_map_set(synthetic_program& program, uint32_t column, uint32_t row, uint8_t set);
// The camera's stop, three records a head of the object-stage type, every
// pose's stream of two frames and the animation's end, and a countdown
// rectangle that holds no point.
void put_walking_enemy_objects(synthetic_program& program);
// Writes the pack; returns the failure's text, or none.
const char* write_enemy_pack(const char* path);

// No coins: the story, the title and the first demo's stage.
extern const char enemy_script[];
constexpr size_t enemy_script_frames = 6000;
