// The item carriers' state code and their place in the draw order.
#pragma once

#include <cstdint>

// The sprite-order group of the first of six y thresholds at or below the y
// word (signed), else of the seventh entry, into the head and its three parts.
void set_priority_by_y(uint32_t record);

// The lifetime (held while the stage scrolls back); then the load blinks.
void object_state_023c72(uint32_t record);
// The crossing: 896 past the picture's right edge, 256 while scrolling back.
void object_state_023c9c(uint32_t record);
// The load blinking; at its end the walk.
void object_state_023cbe(uint32_t record);
// The take-away: the load grows for 32 frames and rises a pixel every second.
void object_state_023cf0(uint32_t record);
// The take-away's end: 16 frames, then the walk.
void object_state_023d18(uint32_t record);
