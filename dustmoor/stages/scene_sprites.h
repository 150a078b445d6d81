// Scene sprites: sprites of the title, story and logo screens and several
// scenes, laid out from lists, animated by frame scripts, moved by speed and
// acceleration, drawn at a scale, and grouped in threes for a depth effect.
#pragma once

#include <cstdint>

#include "runtime/src/m68k_runtime.h"

constexpr uint32_t frame_table_pointer_10615c = 0x10615C;
constexpr uint32_t depth_scales_05caea = 0x05CAEA;
// The register that holds a list's remaining count while it is laid out; a
// script's sound word passes through the same register.
constexpr int cell_scene_sprite_count = 19;

struct scene_layout_end {
    uint32_t list;   // after the last entry read
    uint32_t record; // the next record
    uint8_t number;  // the next order number
};

void lay_out_scene_sprites(uint32_t list);
scene_layout_end lay_out_scene_sprites_at(uint32_t list, uint32_t first_record, uint8_t first_number);
void step_scene_sprite_script(uint32_t record, uint32_t script);
void move_scene_sprite(uint32_t record);
void apply_scene_sprite_scale(uint32_t record);
int16_t scale_scene_offset(int16_t value, uint32_t record);
void scale_scene_group_by_height(uint32_t record);
void scale_scene_groups();
