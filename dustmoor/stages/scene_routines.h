// Scene routines of the stage ends and the full-screen pictures.
#pragma once

// Blanks the side columns (0-13 and 50-63) of every row of the fixed layer
// with the fill tile 0x90.
void clear_tilemap_columns_600004();

// One frame of the stage-end sequence of stage 2 (0x05B028).
void run_stage_end_steps();
