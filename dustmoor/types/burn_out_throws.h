// The thrown objects that land on their level or on a carrier, lie there for
// a fuse time and burn out: their shared states, which other type routines
// run too, and the drawing level taken from the map.
#pragma once

#include <cstdint>

// Falling and landing (the probe 9 pixels below): refused on an object or a
// second-level floor unless the object last rode a carrier of the second
// level; a landing lies the object down with a fuse of 56 to 79 frames.
void object_state_025efa(uint32_t record);
// Lying: rides its carrier and counts the fuse; at its end pose 17.
void object_state_025ffe(uint32_t record);
// Burning out: rides its carrier; freed (the head alone) once the animation
// has ended.
void object_state_026016(uint32_t record);
// Shot: in flight it falls on in state 2; lying, it burns out.
void object_state_026028(uint32_t record);

// The lying, burning and shot states by their state-table entry (0x025FFE,
// 0x026016, 0x026028); false, and nothing done, for any other entry.
bool run_burn_out_state(uint32_t entry, uint32_t record);

// set_parts_draw_bits_from_map with the probe 36 (or 9) pixels below, then
// the sprite-order group +0x06 by the level: 0x10 on the second, else 0x40.
void set_draw_level_from_map_36(uint32_t record);
void set_draw_level_from_map_9(uint32_t record);

// While the long +0x40 names a carrier, the object moves by its words +0x40
// and +0x42 (signed pixels) on its 16.16 x and y.
void follow_carrier_record(uint32_t record);
