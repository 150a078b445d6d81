#include "dustmoor/flow/difficulty_rank.h"

uint8_t update_difficulty_rank() { return 0; } // not built yet
