// The stage-end step of phase 5 by stage number, and the bonus stage's tally.
#pragma once

void run_stage_end_step();
void brighten_screen_step();
void run_bonus_tally();
