// A cleared stage: the bounty's shares, the tally screen and the reward.
#pragma once

void count_bounty_shares(); // phase 4 step 1
void run_tally_screen();    // step 3
void pay_bounty_reward();   // step 4
