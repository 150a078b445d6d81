// Score awards and the score-display object.
#pragma once

#include <cstdint>

// Type 1 of the scene object loop: (4 × state, record).
void run_score_display(uint32_t state4, uint32_t record);
