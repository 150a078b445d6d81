// The campaign's enemies in the engines' further modes: in the walkers'
// stages a wave between the walkers' two brings two enemies in from the
// right of the picture, each started in a mode of its own on its engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The enemies' type: three records a head.
constexpr uint8_t campaign_mode_type = 0x60;
struct campaign_mode_enemy {
    uint32_t engine; // the engine's command
    uint8_t mode;    // the mode it starts in
    int8_t dy;       // pixels from the wave's height (48) to the enemy's
    uint16_t speed;  // 1/256 pixel a frame
};
struct campaign_mode_wave {
    uint8_t stage;
    uint16_t position; // map position (pixels of layer A's odometer)
    campaign_mode_enemy enemies[2];
};
constexpr campaign_mode_wave campaign_mode_waves[] = {
    {3, 316, {{0x0459AA, 24, -36, 0x0100}, {0x0459AA, 27, -36, 0x0100}}},
    {4, 316, {{0x0459AA, 20, -36, 0x0100}, {0x0459AA, 30, -36, 0x0100}}},
    {5, 316, {{0x04B894, 24, -36, 0x0100}, {0x04B894, 27, -36, 0x0100}}},
    {6, 316, {{0x04B894, 30, -36, 0x0100}, {0x04B894, 12, -36, 0x0100}}},
    {7, 316, {{0x0490E6, 24, -36, 0x0100}, {0x0490E6, 19, -36, 0x0100}}},
    {3, 336, {{0x0490E6, 9, -36, 0x0100}, {0x0490E6, 23, -36, 0x0100}}},
    {4, 336, {{0x0459AA, 9, -36, 0x0100}, {0x0490E6, 34, -36, 0x0100}}},
    {5, 336, {{0x0459AA, 34, -36, 0x0100}, {0x0490E6, 36, -36, 0x0100}}},
};
constexpr size_t campaign_mode_wave_count = sizeof(campaign_mode_waves) / sizeof(campaign_mode_waves[0]);
// The programs: two a wave from this one on.
constexpr uint16_t campaign_mode_first_program = 128;

void put_campaign_modes(synthetic_program& program);
