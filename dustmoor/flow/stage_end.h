// The stage-end step of phase 5 by stage number, and the bonus stage's tally.
#pragma once

// One frame of the step, by stage: the blank-out of stages 0, 5 and 7, the
// riders' sequences of stages 2, 3 and 6, the bonus stage after stages 1 and 4.
void run_stage_end_step();
// One frame of the brightening after a dark stage end: one shadow level every
// 8 frames, then the next sub-step.
void brighten_screen_step();
// One frame of the bonus tally (the bonus stage's step 3): darken, headings,
// the blinking hit lines, the payment lines, the payments one a tick.
void run_bonus_tally();
void show_bonus_hits();  // the tally's sub-state 2
void award_bonus_hits(); // the tally's sub-state 3
