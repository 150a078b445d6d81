#include "dustmoor/tests/riders_moves/move_test_support.h"
