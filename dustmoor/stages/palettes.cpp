#include "dustmoor/stages/palettes.h"

void load_palettes(uint32_t) {} // not built yet
