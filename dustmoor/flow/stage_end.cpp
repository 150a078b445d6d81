#include "dustmoor/flow/stage_end.h"

void run_stage_end_step() {}   // not built yet
void brighten_screen_step() {} // not built yet
void run_bonus_tally() {}      // not built yet
