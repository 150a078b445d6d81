#include "dustmoor/objects/collision_pass.h"

void run_collision_pass() {} // not built yet
