#include "dustmoor/flow/test_mode.h"

void run_test_state() {} // not built yet
