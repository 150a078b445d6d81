// Test support: the records that the contact tests, the terrain probe of
// objects and the collision pass read, set up by 68000 offset through the
// checked accessors (tests/support/object_data.h).
#pragma once

#include <cstdint>

#include "dustmoor/riders/player_shots.h"
#include "tests/support/object_data.h"

// Contact byte +0x60 bits.
constexpr uint8_t contact_strikes = 0x80;   // on a player head: can be touched
constexpr uint8_t contact_strikable = 0x40; // on a player head: can be hit by projectiles
constexpr uint8_t contact_solid = 0x20;
constexpr uint8_t contact_platform = 0x10;
constexpr uint8_t contact_struck = 0x01;

// The first player shot of player p (1-4): 8 shots a player, 0x80 apart.
constexpr uint32_t player_shot(uint32_t player, uint32_t n = 0)
{
    return player_shot_record(player - 1, n);
}
constexpr uint32_t projectile_slot(uint32_t n) { return 0x183880 + 0x80 * n; }
constexpr uint32_t general_slot(uint32_t n) { return 0x180000 + 0x80 * n; }

// Position in whole pixels (16.16 with a zero fraction).
void put_position(uint32_t record, int16_t x, int16_t y);
// The box: centre +0x3C/+0x3E, half sizes +0x64/+0x66.
void put_box(uint32_t record, uint16_t cx, uint16_t cy, uint16_t half_width, uint16_t half_height);
// A live record (+0x02 = 1: on a player head, in play) with the box and
// +0x60 = contact.
void put_box_record(uint32_t record, uint8_t contact, uint16_t cx, uint16_t cy, uint16_t half_width,
                    uint16_t half_height);
// Solid (+0x60 bit 5) and platform (bit 4) objects: a live record with its
// box and the surface kind in the high nibble of +0x6E.
void put_solid_object(uint32_t record, uint8_t surface_kind, uint16_t cx, uint16_t cy, uint16_t half_width,
                      uint16_t half_height);
void put_platform_object(uint32_t record, uint8_t surface_kind, uint16_t cx, uint16_t cy, uint16_t half_width,
                         uint16_t half_height);
// A carrier's motion per frame (1/256 pixel): words +0x40 and +0x42.
void put_carrier_motion(uint32_t record, int16_t x_motion, int16_t y_motion);
// A live player shot: its centre is its position; +0x60 = contact.
void put_player_shot(uint32_t shot, uint8_t contact, int16_t x, int16_t y, uint16_t half_width,
                     uint16_t half_height);
