// The campaign's enemies in the engines' further modes and on the behaviour
// tables: in the walkers' stages a wave between the walkers' two brings two
// enemies in from the right of the picture, each started in a mode of its
// own on its engine, or walking on a behaviour table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The enemies' type: three records a head.
constexpr uint8_t campaign_mode_type = 0x60;
// What the object program does before its command: the walk's set-up
// (leftward, pose 1 and the speed), or a start in a given mode.
constexpr uint8_t campaign_walk_set_up = 0xFF;
struct campaign_mode_enemy {
    uint32_t engine; // the engine's or the behaviour entry's command
    uint8_t mode;    // the mode it starts in, or campaign_walk_set_up
    int8_t dy;       // pixels from the wave's height (48) to the enemy's
    uint16_t speed;  // 1/256 pixel a frame
};
struct campaign_mode_wave {
    uint8_t stage;
    uint16_t position; // map position (pixels of layer A's odometer)
    campaign_mode_enemy enemies[2];
};
// In the order of the engines and their modes' Parts; the stages hold up to
// two waves each beside the walkers'.
constexpr campaign_mode_wave campaign_mode_waves[] = {
    {3, 316, {{0x0459AA, 24, -36, 0x0100}, {0x0459AA, 27, -36, 0x0100}}},
    {4, 316, {{0x0459AA, 20, -36, 0x0100}, {0x0459AA, 30, -36, 0x0100}}},
    {5, 316, {{0x04B894, 24, -36, 0x0100}, {0x04B894, 27, -36, 0x0100}}},
    {6, 316, {{0x04B894, 30, -36, 0x0100}, {0x04B894, 12, -36, 0x0100}}},
    {7, 316, {{0x0490E6, 24, -36, 0x0100}, {0x0490E6, 19, -36, 0x0100}}},
    {3, 336, {{0x0490E6, 9, -36, 0x0100}, {0x0490E6, 23, -36, 0x0100}}},
    // Walkers on behaviour tables 0x01CB3C, 0x0205E0 and 0x01BDD8. (One on
    // table 0x01E9FA draws random numbers as it starts and re-aims, and
    // those follow the frame count, which the extended edition's menus
    // shift: its play would part from the arcade edition's.)
    {4, 336, {{0x01CAF8, campaign_walk_set_up, -36, 0x0100}, {0x0490E6, 36, -36, 0x0100}}},
    {5, 336, {{0x0205C6, campaign_walk_set_up, -36, 0x0100}, {0x01BDBE, campaign_walk_set_up, -36, 0x0100}}},
};
constexpr size_t campaign_mode_wave_count = sizeof(campaign_mode_waves) / sizeof(campaign_mode_waves[0]);
// The programs: two a wave from this one on.
constexpr uint16_t campaign_mode_first_program = 128;

void put_campaign_modes(synthetic_program& program);
