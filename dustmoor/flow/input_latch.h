// The players' latched inputs: live in a game, from the demo's input streams
// in the attract demo, and written out as such streams by the recorder.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

void latch_player_inputs();
void record_player_inputs();

// The recorder's 1 KB area of player n (0-3): its pointer long at the start,
// its stream after it.
constexpr uint32_t recording_area(uint32_t player) { return recording_pointers + 0x400 * player; }
