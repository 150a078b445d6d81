#include "dustmoor/flow/high_scores.h"

void load_default_high_scores() {} // not built yet
