// The attract sequence.
#pragma once

void run_attract_state(); // frame routine of game_mode 1
