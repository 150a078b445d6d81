// The stage map build and the scene set-up.
#pragma once

#include <cstdint>

constexpr uint32_t redraw_count_106042 = 0x106042;
constexpr uint32_t redraw_pending_106043 = 0x106043;

void start_map_redraw();
void build_stage_map(uint8_t parameter); // job 19
void set_up_scene(uint8_t parameter);    // job 21
// A scene's map descriptor: -1 none, else a tilemap picture or (piece set) a map piece.
void draw_scene_map(uint32_t descriptor, bool piece);
