// The riders' steps that the shot states share: the stream and zoom steps,
// freeing a shot, settling and landing it, the owner's part signal and the
// choice of the record a shot rides on.
#pragma once

#include <cstdint>

#include "dustmoor/sequences/player_parts.h"

// The stream countdown +0x17; at its end the next entry of the stream +0x1C,
// else the stream control +0x1B = 0.
void step_shot_stream(uint32_t shot);
// Both zoom words from scale_table entry +0x0F.
void set_shot_zoom_from_step(uint32_t shot);
// Frees the records of the shot's chain, one count of the owner's +0x16 each.
void free_shot_chain(uint32_t shot);
// Stops a falling shot at its floor height +0x62 (state 0 to 1).
void settle_shot_at_floor_height(uint32_t shot);
// Lands a falling shot on the ground below it (state 0 to 1, sound 59).
void land_shot_on_ground(uint32_t shot);
// A part of the owner when its contact nibble changed since the last frame.
void spawn_part_on_owner_signal(uint32_t shot);
// The record of the owner a shot rides on, or none.
record_search skip_rider_part_records(uint32_t owner);
// The shot has not struck anything (+0x60 bit 0 clear).
bool is_not_hit(uint32_t shot);
