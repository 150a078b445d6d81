// Rider routines of the control states and the movement and actions that the
// pose selection and the joining set-ups call; later work builds them. Each
// body does nothing yet.
#pragma once

#include <cstdint>

void react_to_ground_kind_4(uint32_t main);
void set_player_state_28(uint32_t main);
