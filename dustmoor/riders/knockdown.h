// The knocked-down routine's small starters that other routines use to stop
// a rider without leaving their own routine.
#pragma once

#include <cstdint>

// The stagger: state 13 with the word +0x32 = 4, speeds 0, the action ended.
void stop_player_in_state_13(uint32_t main);
