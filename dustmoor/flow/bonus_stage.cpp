#include "dustmoor/flow/bonus_stage.h"

void run_bonus_stage_sequence() {}                                  // not built yet
void start_bonus_scene_object(uint32_t /*phase4*/, uint32_t /*record*/) {} // not built yet
void run_bonus_target(uint32_t /*phase4*/, uint32_t /*record*/) {}         // not built yet
void run_bonus_scene_object_4(uint32_t /*phase4*/, uint32_t /*record*/) {} // not built yet
