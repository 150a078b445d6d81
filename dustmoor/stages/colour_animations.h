// Colour animations: up to 64 small scripts that cycle single colour words of
// palette RAM; and the colour-base scripts of the title and story screens.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

constexpr uint32_t colour_animation_slot_count = 64;

void start_colour_animations(uint32_t list);
void start_stage_colour_animations();
void step_colour_animations();
void step_flagged_colour_animations();
void stop_colour_animations(uint32_t list);
void run_colour_base_script(uint32_t script);
