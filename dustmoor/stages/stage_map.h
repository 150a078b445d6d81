// The stage map build and the scene set-up.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

void start_map_redraw();
void build_stage_map(uint8_t parameter); // job 19
void set_up_scene(uint8_t parameter);    // job 21
// A scene's map descriptor: -1 none, else a tilemap picture or (piece set) a map piece.
void draw_scene_map(uint32_t descriptor, bool piece);
