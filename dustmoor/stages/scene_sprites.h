// Scene sprites: sprites of the title, story and logo screens and several
// scenes, laid out from lists, animated by frame scripts, moved by speed and
// acceleration, drawn at a scale, and grouped in threes for a depth effect.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/m68k_runtime.h"

constexpr uint32_t depth_scales_05caea = 0x05CAEA;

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
