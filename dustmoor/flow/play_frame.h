// Game phase 4: the stage being played and the screens that follow a cleared
// stage, and the two object frames that move the world.
#pragma once

void run_play_frame();
void run_stage_play_frame();       // step 0
void run_walk_off_frame();         // step 2
void wait_then_clear_text_layer(); // step 5
void end_play_phase();             // step 6

// The objects' frame during play, and the same with the players' stage-end
// loop.
void run_object_frame();
void run_object_frame_04ff40();

// Frees every shot and projectile record.
void clear_shot_and_projectile_slots();
