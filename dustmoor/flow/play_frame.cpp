#include "dustmoor/flow/play_frame.h"

void run_play_frame() {}                  // not built yet
void run_stage_play_frame() {}            // not built yet
void run_walk_off_frame() {}              // not built yet
void wait_then_clear_text_layer() {}      // not built yet
void end_play_phase() {}                  // not built yet
void run_object_frame() {}                // not built yet
void run_object_frame_04ff40() {}         // not built yet
void clear_shot_and_projectile_slots() {} // not built yet
