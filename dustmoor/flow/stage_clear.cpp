#include "dustmoor/flow/stage_clear.h"

void count_bounty_shares() {} // not built yet
void run_tally_screen() {}    // not built yet
void pay_bounty_reward() {}   // not built yet
