// Colour animations: up to 64 small scripts that cycle single colour words of
// palette RAM; and the colour-base scripts of the title and story screens.
#pragma once

#include <cstdint>

constexpr uint32_t colour_animation_slots = 0x104740;
constexpr uint32_t colour_animation_slot_count = 64;
constexpr uint32_t colour_event_bits = 0x10419A;

void start_colour_animations(uint32_t list);
void start_stage_colour_animations();
void step_colour_animations();
void step_flagged_colour_animations();
void stop_colour_animations(uint32_t list);
void run_colour_base_script(uint32_t script);
