// The attract pack with a stage that scrolls by itself and creates objects:
// layer A moves at the stage's own speed (the riders' camera factors play
// no part), and its wave list brings in two-record objects of the type
// whose entry is 0x021704 at set scroll positions. Their program faces them
// left (angle 192), sets their pose and their speed, so that they cross the
// picture and leave the cull rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// The wave list's scroll positions (pixels of layer A's odometer) at which
// the waves open; each wave creates one object 30 frames later.
constexpr uint16_t object_stage_wave_positions[] = {40, 200, 360, 520, 680, 840};
constexpr size_t object_stage_wave_count = sizeof(object_stage_wave_positions) / sizeof(object_stage_wave_positions[0]);
constexpr uint8_t object_stage_wave_delay = 30;
// The objects' type, program, speed and the pose they take.
constexpr uint8_t object_stage_type = 0x10;
constexpr uint32_t object_stage_type_entry = 0x021704;
constexpr uint16_t object_stage_program_index = 6;
constexpr uint16_t object_stage_speed = 0x0300; // 3 pixels a frame
constexpr uint8_t object_stage_pose = 1;
// Where the type's set-up will read its stream table and part list.
constexpr uint32_t object_stage_stream_table = 0x0304E6;
constexpr uint32_t object_stage_part_list = 0x021738;
// The frame description every frame of the stream table's frame tables
// points at: one sprite.
constexpr uint32_t object_stage_frame_description = 0x0BC5C0;
// The frames of pose 1's stream: frame 3 for 4 frames, then 5 for 6, repeated.
constexpr uint8_t object_stage_stream_frames[2][2] = {{4, 3}, {6, 5}};

// Without `waves` the stage's wave lists stay at the attract pack's entry
// never reached: the same stage with no objects.
synthetic_program object_stage_program(bool waves = true);
// Writes the pack; returns the failure's text, or none.
const char* write_object_stage_pack(const char* path, bool waves = true);

// No coins: the story, the title and some thousands of frames of the first
// demo's stage.
extern const char object_stage_script[];
constexpr size_t object_stage_script_frames = 6000;
