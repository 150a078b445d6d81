// Stage 1's walkers on the motion engine 0x0459AA: a wave before the boss's
// brings two of them in from the right of the picture; they start, walk
// left along the floor towards the riders and, shot, die in the engine's
// dying mode (the hit reaction, the launch, the flight, the hop and the
// blink-out that frees them).
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

constexpr uint8_t campaign_walker_type = 0x12;
constexpr uint16_t campaign_walker_programs[2] = {24, 25};
constexpr uint8_t campaign_walker_stage = 1;
// The wave's map position (pixels of layer A's odometer): between the
// shooters' second wave and the boss's.
constexpr uint16_t campaign_walker_wave_position = 300;

void put_campaign_enemies_0459aa(synthetic_program& program);
