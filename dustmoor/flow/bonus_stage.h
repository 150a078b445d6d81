// The bonus stage: its sequence, the targets, the sights and the score objects.
#pragma once

#include <cstdint>

// One frame of the bonus stage, by sequence_step: 0 set-up, 1 introduction,
// 2 play, 3 tally.
void run_bonus_stage_sequence();
void set_up_bonus_stage();
void run_bonus_intro();

// The target script: entries of {slot, kind, unused, frames until the next}.
void start_target_script();
void step_target_script();
// The latched inputs of the joined players into their sights.
void copy_inputs_to_sights();

void set_up_bonus_targets();
void set_up_score_objects();
void set_up_bonus_objects();
void set_up_sights();
void release_bonus_object();
void advance_bonus_object();

// Type routines of the scene object loop, called with phase × 4 and the record.
void start_bonus_scene_object(uint32_t phase4, uint32_t record); // type 2
void run_bonus_target(uint32_t phase4, uint32_t record);         // type 3, the sight
void run_bonus_scene_object_4(uint32_t phase4, uint32_t record); // type 4

// The sight's phases 0-2.
void bonus_target_appear(uint32_t record);
void bonus_target_wait(uint32_t record);
void bonus_target_hit(uint32_t record);
