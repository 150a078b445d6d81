// Routines of the riders' bodies that the shots call and later work builds:
// the parts spawned on the owner's signal and the placing of a shot's sprite.
// Each body does nothing yet.
#pragma once

#include <cstdint>

// Clears the sixth record of the block and places a part of kind 6 there.
void spawn_player_part_at_map(uint32_t head);
// Clears the fourth record of the block and places a part of kind 8 there.
void spawn_player_part_kind_8(uint32_t head);
// Places a one-record object's sprite at its own position; gives that y.
uint16_t shot_screen_test(uint32_t shot);
