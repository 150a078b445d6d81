// The stage obstacles that change the stage: the barrier pieces that give
// way step by step and open the terrain, the wrecks that test themselves
// against a slot group, rewrite the map and call on the riders, and the
// exploding obstacles and block drawers that draw metatile blocks into the
// map. The state routines that the object loop calls through the second
// tables of the barrier pieces and the exploding obstacles are declared in
// object_types.h.
#pragma once

#include <cstdint>

// The damage watch of object_type_024d42's pieces.
void object_state_024dee(uint32_t record);

// The wrecks' states that have a name of their own.
void object_state_025056(uint32_t record);
void object_state_0250f6(uint32_t record);
void object_state_0251b4(uint32_t record);

// The first record of the six of 0x180900-0x180BFF (in address order) that
// can make contact, shares a drawing level with the record and overlaps its
// box hits it; no other is tested in that call.
void test_object_against_group_180900(uint32_t record);
// The hitting record's byte +0x33 becomes 0xFF; the record is marked hit this
// frame, by the hitter's player and with the hitter's kind and side.
void take_hit_from_group_180900(uint32_t record, uint32_t other);
// Byte +0x7A of the second record of every player block whose head is live
// becomes `value`; then scroll_mode_106118 takes the mask's bits.
void request_player_reactions(uint8_t value, uint8_t mask);
// patch_terrain_at_point with the block at (x word + x offset, y word + y offset).
void patch_terrain_at_object(uint16_t y_offset, uint32_t record, uint32_t block, uint16_t x_offset);

// The block drawers' states.
void set_up_tile_block_drawer(uint32_t record);
void patch_blocks_025650(uint32_t record);
void patch_blocks_025668(uint32_t record);
void free_after_countdown(uint32_t record);
// patch_map_at_point with the block at (x word + x offset, byte +0x55 + y
// offset in 8 bits).
void patch_map_at_object(uint8_t y_offset, uint32_t record, uint32_t block, uint16_t x_offset);
