// The brothers boss: two type routines that differ in their set-up only and
// share the rest of their set-up and their defeat.
#pragma once

#include <cstdint>

// The set-up of the second kind of brother (colour 87, pose 1, +0x43 = 1).
void object_state_0286d2(uint32_t record);
// The set-up that both kinds share; it also lowers the brothers' signal.
void set_up_brother_boss(uint32_t record);
// The defeat of one brother: the game flow moves on only while the
// brothers' signal is raised.
void object_state_028758(uint32_t record);
