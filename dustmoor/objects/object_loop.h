// The object loops: the game's pass over the live objects of the general
// slots, and the special scenes' pass (bonus stage, story, ending).
#pragma once

#include <cstdint>

// Once a game frame, after the difficulty rank and before the projectiles.
void run_object_loop();
// Once a frame of a special scene: the records 0x180000-0x1812FF by type.
void run_scene_object_loop();
// Moves a record whose status has bit 4 set by the frame's scroll deltas.
void follow_scroll(uint32_t record);
