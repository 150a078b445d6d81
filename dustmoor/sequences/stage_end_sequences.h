// The players on the screens after a stage and the riders' stage-end
// sequences of stages 3 and 6.
#pragma once

// The players' frame after a stage (routine table 0x04FF40) and their shots.
void run_players_after_stage();
// One frame of the riders' end-of-stage sequence; each clears 0x106157 when
// its sequence ends.
void run_rider_sequence_stage_3();
void run_rider_sequence_stage_6();
