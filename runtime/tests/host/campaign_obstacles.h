// The campaign's obstacles and stage objects: in stage 1, between the
// shooters' waves, a wave brings a block drawer that drifts and then draws
// its blocks and a terrain block, a scenery sprite that the scroll carries out at the left
// edge, and a spawner whose script makes an explosion; a later wave brings
// an exploding obstacle that stands above the riders' line of fire until
// the boss's defeat breaks it: its debris of fragments, an explosion and
// landing pieces fly out, and two blocks are drawn into the map over its
// place. In stage 2 a wave brings an object that expires after its time and
// one that falls and bounces once. (The types that draw random numbers stay
// out: a draw more shifts the whole campaign after it.)
#pragma once

#include <cstdint>

#include "tests/support/board_fixture.h"

constexpr uint8_t campaign_obstacles_stage = 1;
// The map positions of the waves: the drawer, the scenery sprite and the
// spawner, then the obstacle.
constexpr uint16_t campaign_obstacles_positions[2] = {120, 190};
// The types, one a routine.
constexpr uint8_t campaign_obstacle_type = 0x20;         // 0x025248
constexpr uint8_t campaign_fragment_types[5] = {0x21, 0x22, 0x23, 0x24, 0x25}; // 0x025458 ... 0x0255F0
constexpr uint8_t campaign_breaker_explosion_type = 0x26; // 0x02585E
constexpr uint8_t campaign_landing_piece_types[3] = {0x27, 0x28, 0x29}; // 0x025A60, 0x025A7C, 0x025A98
constexpr uint8_t campaign_block_drawer_type = 0x2A;     // 0x025650
constexpr uint8_t campaign_scenery_type = 0x2B;          // 0x025BBC
constexpr uint8_t campaign_spawner_type = 0x2C;          // 0x020A12
constexpr uint8_t campaign_spawned_explosion_type = 0x2D; // 0x021776
constexpr uint8_t campaign_expiring_type = 0x2E;         // 0x02215C
constexpr uint8_t campaign_bouncing_type = 0x2F;         // 0x02164A
// Stage 2's wave: an object that expires after its time, and one that flies
// off to the right, falls and bounces once.
constexpr uint8_t campaign_throw_stage = 2;
constexpr uint16_t campaign_throw_position = 150;
// The obstacle's hit points (not 0xFFFF, so that the boss's defeat breaks
// it).
constexpr uint16_t campaign_obstacle_hit_points = 6;
// The metatile of every block the objects draw, one the stage's map never
// shows: its cells' tile code is its number.
constexpr uint8_t campaign_block_metatile = 0xF0;
// The blocks drawn in the air keep the air's free attribute set, so that
// the riders and the shots that pass them play as before; the block
// drawer's terrain block, drawn behind the riders, is solid and raises the
// floor there.
constexpr uint16_t campaign_air_block_word = campaign_block_metatile;
constexpr uint16_t campaign_terrain_block_word = (1u << 9) | campaign_block_metatile;

void put_campaign_obstacles(synthetic_program& program);
