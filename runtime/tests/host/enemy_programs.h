// The object programs of walking enemies.
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

// Facing along its direction angle on every record, pose 1; its walking
// speed; then its engine's or behaviour entry's command, every frame from
// then on. The program takes 0x28 bytes from `header` (the header, then its
// steps).
void put_walking_enemy_program(synthetic_program& program, uint16_t index, uint32_t header, uint8_t angle,
                               uint16_t speed, uint32_t command);
// Facing the picture's centre on every record, in `mode` with its walking
// speed; then its engine's command, every frame from then on. 0x28 bytes
// from `header`.
void put_mode_start_enemy_program(synthetic_program& program, uint16_t index, uint32_t header, uint8_t mode,
                                  uint16_t speed, uint32_t command);
