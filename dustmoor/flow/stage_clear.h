// A cleared stage: the bounty's shares, the tally screen and the reward.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

void count_bounty_shares(); // phase 4 step 1
void run_tally_screen();    // step 3
void pay_bounty_reward();   // step 4

// Prints "(percent)" at the cursor: the opening glyph, up to three digits and
// the closing glyph. Returns the address after the closing glyph.
uint32_t print_share_percent(uint8_t percent, uint32_t cursor);
