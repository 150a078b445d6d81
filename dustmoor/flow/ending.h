// The ending after stage 7 and the second round.
#pragma once

void run_ending_state(); // game_phase 8
