// The object loops: the game's pass over the live objects of the general
// slots, and the special scenes' pass (bonus stage, story, ending), with the
// per-object steps of the object system itself.
#pragma once

#include <cstdint>

// Once a game frame, after the difficulty rank and before the projectiles.
void run_object_loop();
// Once a frame of a special scene: the records 0x180000-0x1812FF by type.
void run_scene_object_loop();

// Moves a record whose status has bit 4 set by the frame's scroll deltas.
void follow_scroll(uint32_t record);
// Removes a record (status, +0x03, +0x60, +0x00, +0x06, +0x07 cleared) whose
// pixel position lies outside the rectangle of four signed words at
// `rectangle`: x from, x to, y from, y to.
void remove_outside_rect(uint32_t record, uint32_t rectangle);
// The object loop's cull rectangle.
void remove_outside_rect_014486(uint32_t record);
// One frame of motion: the speeds take the accelerations, the positions the
// speeds (x before y).
void integrate_object_motion(uint32_t record);
// Places the chain of the head, or frees it when the head was removed;
// returns the record after the chain.
uint32_t place_object_parts(uint32_t head);
