// The objects of a stage's scripted moments: what they share with the
// routines that look for the riders.
#pragma once

#include <cstdint>

struct player_in_play {
    uint32_t head;
    bool none_in_play; // then head is player 4's
};
// The heads of players 2, 1, 3 and 4 in this order: the first whose record
// pair is not free (record_pair_is_free_05b0f0).
player_in_play find_player_in_play();
