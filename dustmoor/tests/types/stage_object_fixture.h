// Test support of the stage obstacles and the stage event: the patch layers
// and metatiles that the map patches draw with (so that a patch shows in
// terrain_attributes and tile RAM), metatile blocks, object scripts whose
// every record spawns one object, and a terrain double that stands in for
// the core terrain probe (WRAP ${stage_object_wrapped}).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_types.h"
#include "tests/support/type_frames.h"

constexpr uint32_t patch_tiles_a = 0x601000;
constexpr uint32_t patch_tiles_b = 0x602000;
constexpr uint32_t patch_metatiles = 0x0A6000;

// Patch layers 0 and 1 at layer positions 0; metatile m has the tile code
// 0x30 + m in its first tile (every other tile byte 0x01); attribute set s
// gives every cell of a metatile the terrain attribute 0x40 + s.
void put_patch_stage(synthetic_program& program);
// After start_type_frames: the layers' metatile bases.
void start_patch_stage();
// A block of columns x rows metatile words at `address`.
void put_block(synthetic_program& program, uint32_t address, uint8_t columns, uint8_t rows,
               std::initializer_list<uint16_t> words);
// A metatile word of metatile m with attribute set s, as the map and terrain
// patches read it.
constexpr uint16_t metatile_word(uint16_t m, uint16_t s) { return uint16_t((s << 9) | m); }
// What the patches left under a screen point of patch layer 0 (or 1).
uint8_t terrain_under(uint16_t x, uint8_t y);
uint8_t tile_code_under(uint32_t layer, uint16_t x, uint8_t y);

// Slot group 1 (records 0x180C00-0x181C00) takes every spawned object;
// types 0x50-0x63 are one-record objects whose routine does nothing (the
// type table of higher types runs into the part counts).
constexpr uint8_t spawn_group = 1;
constexpr uint32_t spawn_area_start = 0x180C00;
constexpr uint32_t spawn_area_end = 0x181C00;
constexpr uint32_t idle_routine = 0x0B0F00; // none of the known routines
void put_spawn_area(synthetic_program& program);
// A script at `address` that spawns `type` at once, then a stop record;
// scripts that lie 8 bytes apart are put in address order, each over the
// stop record of the one before.
void put_spawn_script(synthetic_program& program, uint32_t address, uint8_t type);
// The types of the live heads of the spawn area, in slot order.
std::vector<uint8_t> spawned_types();

// The terrain double: every core probe is logged with the frame and its
// offsets and gets `answer` (no contact until a test sets one).
struct terrain_probe_call {
    uint32_t frame;
    int16_t dx;
    int16_t dy;
};
struct terrain_double_state {
    bool contact = false;
    int8_t height = 0;
    uint16_t surface = 0;
    std::vector<terrain_probe_call> calls;
};
extern terrain_double_state terrain_double;
