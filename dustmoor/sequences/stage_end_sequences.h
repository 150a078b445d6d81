// The riders' stage-end sequences of stages 3 and 6.
#pragma once

#include <cstdint>

// One frame of the riders' end-of-stage sequence; each clears 0x106157 when
// its sequence ends.
void run_rider_sequence_stage_3();
void run_rider_sequence_stage_6();

// The starting state of one block's rider, when the block is in play: the
// automatic-sequence routine, in stage 6 state 60 for the picked rider and
// 63 for the others, in stage 3 state 91.
void set_rider_end_state_stage_6(uint32_t main);
void set_rider_end_state_stage_3(uint32_t main);
// The block is in play and its rider has not yet reached state 40.
bool rider_end_state_pending(uint32_t main);
// Steps 0 and 1 of the stage-3 sequence: the riders' states, the special
// object's opening script; then its three timed scripts.
void start_rider_sequence_stage_3();
void run_stage_3_object_scripts();
