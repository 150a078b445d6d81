#include "dustmoor/sequences/stage_end_sequences.h"

void run_rider_sequence_stage_3() {} // not built yet
void run_rider_sequence_stage_6() {} // not built yet
