// Slides: the dive, the slide along the ground with its dust, the getting up.
#pragma once

#include <cstdint>

void dive_player(uint32_t main);                 // state 10
void slide_player(uint32_t main);                // state 11
void rise_from_slide(uint32_t main);             // state 12
void slide_when_action_ends(uint32_t main);      // state 30
