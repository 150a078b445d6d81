// The players and their shots against the object groups.
#pragma once

// Last in both object frames of play.
void run_collision_pass();
