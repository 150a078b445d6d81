// A cleared stage: the bounty's shares, the tally screen and the reward.
#pragma once

#include <cstdint>

// Work RAM of the bounty.
constexpr uint32_t bounty_share_counters = 0x10585A; // words, players 1-4
constexpr uint32_t bounty_share_words = 0x105862;    // words, percent in 8.8
constexpr uint32_t bounty_best_share = 0x10586A;     // word
constexpr uint32_t bounty_winner = 0x105810;         // the winner's player bit
constexpr uint32_t reward_countdown = 0x105812;      // frames to the next payment
constexpr uint32_t reward_payments_left = 0x105814;  // word
constexpr uint32_t riders_walk_done = 0x104309;

void count_bounty_shares(); // phase 4 step 1
void run_tally_screen();    // step 3
void pay_bounty_reward();   // step 4

// Prints "(percent)" at the cursor: the opening glyph, up to three digits and
// the closing glyph. Returns the address after the closing glyph.
uint32_t print_share_percent(uint8_t percent, uint32_t cursor);
