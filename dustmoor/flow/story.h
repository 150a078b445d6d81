// The story told between the credit screen and the title, by scenes and
// picture scripts.
#pragma once

#include <cstdint>

// sequence_flag_106157 holds the scene number: 1-15 while the story runs, 0
// ends it.
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/memory/work_ram.h"

// The next scene: sequence_flag_106157 counts on and the full-screen text
// area is cleared (job 22, parameter 0).
void start_next_scene();
// One frame of the story, by sequence_step.
void run_story_sequence();
// One frame of the picture script in picture_script_record.
void run_picture_script();

// The step kinds that every scene begins with (clear, wait, palettes,
// picture) and the step that ends a timed scene. Each advances sequence_step
// when its condition is met.
void clear_scene_layers();
void wait_for_jobs();
void load_scene_palettes();
void queue_scene_picture();
void next_scene();

// The fade-and-text steps: a picture script (with a colour-base script, or
// none for 0) that ends in a fade, and a fade that ends in a text.
void picture_script_then_fade(uint32_t colour_base_script, uint32_t fade);
void fade_then_print_texts(uint32_t texts);
// A picture script (and colour-base script) whose end starts the next scene.
void picture_script_then_next_scene(uint32_t colour_base_script);
