// Hit damage and hit points.
#pragma once

#include <cstdint>

// The object loop's hit-point step for a head and its chain.
void apply_hit_damage(uint32_t head);
// The hit step of a single record, which object routines run for their parts.
void handle_object_hit(uint32_t record);
