#include "dustmoor/tests/riders/rider_test_support.h"
