// The object program of a walking enemy: facing along its direction angle
// on every record, pose 1; its walking speed; then its engine's or
// behaviour entry's command, every frame from then on.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// The program takes 0x28 bytes from `header` (the header, then its steps).
void put_walking_enemy_program(synthetic_program& program, uint16_t index, uint32_t header, uint8_t angle,
                               uint16_t speed, uint32_t command);
