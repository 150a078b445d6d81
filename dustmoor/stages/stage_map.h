// The stage map build and the scene set-up.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// Moves a layer's x (16.16) a screen's width (352 pixels) against its
// direction, wrapping in 32 bits, then down to a multiple of 32 pixels, and
// sets its speed to 4 pixels a frame back the other way.
void move_layer_back_a_screen(uint32_t x, uint32_t speed, bool toward_smaller_x);
void start_map_redraw();
void build_stage_map(uint8_t parameter); // job 19
void set_up_scene(uint8_t parameter);    // job 21
// A scene's map descriptor: -1 none, else a tilemap picture or (piece set) a map piece.
void draw_scene_map(uint32_t descriptor, bool piece);
