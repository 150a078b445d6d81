// The stage map build and the scene set-up.
#pragma once

#include <cstdint>

void build_stage_map(uint8_t parameter); // job 19
void set_up_scene(uint8_t parameter);    // job 21
