// The campaign's walkers on the motion engines: in each of their stages a
// wave before the boss's brings two of them in from the right of the
// picture, on one engine (a wave a group, a stage's groups one after the
// other); they start, drop to the floor and walk left towards the riders,
// or jump, or rise to a height, and, shot, die in the engine's dying mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The walkers' types: three records a head, or six (engine 0x04AF92's).
constexpr uint8_t campaign_walker_type = 0x16; // clear of the bosses' 0x12 to 0x14
constexpr uint8_t campaign_six_record_type = 0x17;
// What the object program does before its engine: the walk's set-up
// (direction, pose and speed), or a start in a given mode.
constexpr uint8_t walk_set_up = 0xFF;
struct campaign_walker_group {
    uint8_t stage;
    uint32_t engine; // the engine's command
    uint16_t programs[2];
    uint8_t type;
    uint8_t start_mode; // or walk_set_up
    int8_t dy;          // pixels from the wave's height (48) to the walker's
    uint16_t speed;     // 1/256 pixel a frame
};
// Stages 1 and 2 hold the bosses' own waves (their waves with walkers in
// front never brought the boss), and a stage takes at most two groups (a
// third kept its stage from ending).
constexpr campaign_walker_group campaign_walker_groups[] = {
    {3, 0x0459AA, {24, 25}, campaign_walker_type, walk_set_up, 0, 0x0100},
    {5, 0x04B894, {26, 27}, campaign_walker_type, walk_set_up, 0, 0x0100},
    {3, 0x0490E6, {28, 29}, campaign_walker_type, walk_set_up, 0, 0x0100},
    // Mode 10 picks the walk (mode 1) by the speed.
    {5, 0x04AF92, {30, 31}, campaign_six_record_type, 10, 0, 0x0100},
    // Jumpers: they come in on the floor (its top at 15), jumping (mode 5).
    {7, 0x0459AA, {32, 33}, campaign_walker_type, 5, -36, 0x0100},
    {6, 0x04B894, {34, 35}, campaign_walker_type, 5, -36, 0x0100},
    {6, 0x0490E6, {36, 37}, campaign_walker_type, 5, -36, 0x0100},
    // Runners: mode 10 picks the run (mode 3) by the speed; come in right of
    // its end, they slow down to the walk (mode 1).
    {4, 0x04AF92, {40, 41}, campaign_six_record_type, 10, 0, 0x0400},
    // Risers: they rise to a height to shoot from (mode 12).
    {7, 0x04AF92, {38, 39}, campaign_six_record_type, 12, 0, 0x0100},
};
constexpr size_t campaign_walker_group_count = sizeof(campaign_walker_groups) / sizeof(campaign_walker_groups[0]);
// The map position (pixels of layer A's odometer) of a stage's first
// walkers' wave, between the shooters' second wave and the boss's; a
// stage's next group comes `campaign_walker_wave_spacing` later.
constexpr uint16_t campaign_walker_wave_position = 300;
constexpr uint16_t campaign_walker_wave_spacing = 32;

void put_campaign_walkers(synthetic_program& program);
