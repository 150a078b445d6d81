// The riders' stage-end sequences of stages 3 and 6.
#pragma once

#include <cstdint>

// One frame of the riders' end-of-stage sequence; each clears 0x106157 when
// its sequence ends.
void run_rider_sequence_stage_3();
void run_rider_sequence_stage_6();
