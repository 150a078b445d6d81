// The high-score table.
#pragma once

void load_default_high_scores();
