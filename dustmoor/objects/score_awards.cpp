#include "dustmoor/objects/score_awards.h"

void run_score_display(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
