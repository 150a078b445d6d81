// The scroll variables of the two scrolling layers that the layer steps, the
// map streamers and the terrain probe share: one record a layer.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

struct layer_scroll_record {
    uint32_t x;        // 16.16
    uint32_t y;        // 16.16, as the layer step moves it and the streamers follow it
    uint32_t y_sway;   // 16.16, y with the sway added: what the picture shows and the probe reads
    uint32_t x_shadow; // the vertical-blank shadows of the layer's scroll registers
    uint32_t y_shadow;
    uint32_t height;   // the map's height word
};

constexpr layer_scroll_record layer_scroll_a = {
    .x = layer_a_x,
    .y = layer_a_y,
    .y_sway = layer_a_y_sway,
    .x_shadow = scroll_register_shadow,
    .y_shadow = scroll_register_shadow_a_y,
    .height = map_height_a,
};
constexpr layer_scroll_record layer_scroll_b = {
    .x = layer_b_x,
    .y = layer_b_y,
    .y_sway = layer_b_y_sway,
    .x_shadow = scroll_register_shadow_b_x,
    .y_shadow = table_scroll_y,
    .height = map_height_b,
};
