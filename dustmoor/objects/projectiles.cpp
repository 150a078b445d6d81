#include "dustmoor/objects/projectiles.h"

void run_projectiles() {} // not built yet
