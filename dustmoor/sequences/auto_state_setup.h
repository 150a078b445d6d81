// The choice of the kind state a rider's automatic sequence hands it to when
// it is placed for the screens after a stage or reaches its goal, and the
// pick of the one rider that acts out a scene event for all.
#pragma once

#include <cstdint>

// Kind-state index 13 in stage 5; elsewhere 5, facing left from x 288 on.
// Gives the flip byte written (0 in stage 5, where none is).
uint8_t select_auto_state(uint32_t main);

// The picked player of a scene event: the forced player of bounty_winner's
// bits 0-3, else the first player in play; marks this rider (auxiliary +0x41)
// when it is that player's. Gives the player's number 1-4, or 0 with nobody
// in play (the kind-state index then 6). Defined in auto_states_058206.cpp
// beside the scene-event states that pick.
uint8_t mark_picked_player(uint32_t main);
