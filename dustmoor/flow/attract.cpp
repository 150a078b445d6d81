#include "dustmoor/flow/attract.h"

void run_attract_state() {}                                  // not built yet
void return_to_credit_screen() {}                            // not built yet
void lay_out_sprite_list(uint32_t /*record*/, uint32_t /*list*/) {} // not built yet
void lay_out_sprite_list_at_start(uint32_t /*list*/) {}     // not built yet
void step_scene_sprites() {}                                 // not built yet
