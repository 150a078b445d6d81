// The short-lived effect objects: the explosions that flash and sway the
// screen, the fragments that fly off them and the landing pieces, with the
// end steps that other type routines share.
#pragma once

#include <cstdint>

// The record's animation has ended: +0x16 bit 2.
bool animation_ended(uint32_t record);

// Once the head's animation has ended (+0x16 bit 2) the head alone is freed
// (free_record); the object loop's placement step clears the rest of the
// chain. Before that, nothing.
void free_record_when_animation_ends(uint32_t record);
// Once the animation has ended, the type state + 1.
void advance_state_after_animation(uint32_t record);

// The screen flash of an explosion (flash_counter = 32) and, unless the sway
// is held off (sway_state_10619d negative), the standard sway of 48 frames.
void start_flash_and_sway();

// At the top of the arc (a y speed of exactly 0) the animation goes on:
// +0x16 bit 2 cleared.
void resume_at_top_of_arc(uint32_t record);
