// The bonus stage: its sequence, the targets, the sights and the score objects.
#pragma once

#include <cstdint>

void run_bonus_stage_sequence();

// Type routines of the scene object loop, called with phase × 4 and the record.
void start_bonus_scene_object(uint32_t phase4, uint32_t record); // type 2
void run_bonus_target(uint32_t phase4, uint32_t record);         // type 3, the sight
void run_bonus_scene_object_4(uint32_t phase4, uint32_t record); // type 4
