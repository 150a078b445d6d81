// The choice of the kind state a rider's automatic sequence hands it to when
// it is placed for the screens after a stage or reaches its goal.
#pragma once

#include <cstdint>

// Kind-state index 13 in stage 5; elsewhere 5, facing left from x 288 on.
// Gives the flip byte written (0 in stage 5, where none is).
uint8_t select_auto_state(uint32_t main);
