#include "dustmoor/flow/attract.h"

void run_attract_state() {} // not built yet
