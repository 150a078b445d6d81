#include "dustmoor/flow/ending.h"

void run_ending_state() {} // not built yet
