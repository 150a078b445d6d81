// The difficulty rank 0x104310 and the player count 0x1041A1.
#pragma once

#include <cstdint>

// Writes player_count and difficulty_rank; returns the rank.
uint8_t update_difficulty_rank();
