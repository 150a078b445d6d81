// The campaign's scenery: standing set pieces, lobbed bombs and their
// explosions, a thrown piece that lies and blinks away, and signalled
// scenery that patches the map. Each comes in a wave of its own
// between the shooters' second wave and the walkers', in the stage the
// table below gives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// One object a wave creates: its type and the type routine the type's entry
// names, its records, and where it comes: pixels inside the picture's right
// edge (or, from the left, right of its left edge) and above the wave's
// height (48).
struct campaign_scenery_object {
    uint8_t type;
    uint32_t routine;
    uint8_t records;
    int x, dy;
    uint8_t delay; // frames from the object before (from the wave's opening for the first)
};
// A wave of stage objects: its stage, map position (pixels of layer A's
// odometer), whether it comes from the left, and its objects.
struct campaign_scenery_object_wave {
    uint8_t stage;
    uint16_t position;
    bool from_left;
    campaign_scenery_object objects[4];
    size_t count;
};

// The standing set pieces (stage 1): a decor object and the piece whose hit
// points come back twice before it falls at the riders' third kill.
constexpr uint8_t campaign_decor_type = 0x30;
constexpr uint8_t campaign_restoring_type = 0x31;
// The lobbed bombs (stage 2): one thrown right from the picture's left at
// the riders, one that explodes where it comes, one thrown left at them
// that lands and burns out; and a piece thrown right that lands, lies and
// blinks away.
constexpr uint8_t campaign_thrown_piece_type = 0x33;
constexpr uint8_t campaign_bomb_type = 0x34;
constexpr uint8_t campaign_explosion_type = 0x35;
constexpr uint8_t campaign_burning_throw_type = 0x36;
// The signalled scenery (stage 4): a piece that takes the special object's
// second pointer and, signalled, moves and patches the map around it, then
// the one whose fuse runs out into an explosion (two more where it stood)
// and the signal.
constexpr uint8_t campaign_map_patcher_type = 0x37;
constexpr uint8_t campaign_fuse_type = 0x38;
// The restoring piece's hit points: a rider's shot takes 2, so that it
// takes nine of the riders' shots in all.
constexpr uint16_t campaign_restoring_hit_points = 6;

constexpr campaign_scenery_object_wave campaign_scenery_object_waves[] = {
    {1, 240, false,
     {{campaign_decor_type, 0x028624, 1, 16, 8, 10},
      {campaign_restoring_type, 0x028EE4, 2, 64, 0, 10}},
     2},
    {2, 240, true,
     {{campaign_bomb_type, 0x028C3C, 2, 16, 16, 10},
      {campaign_explosion_type, 0x028C0C, 2, 80, -16, 40},
      {campaign_thrown_piece_type, 0x029040, 2, 16, 0, 20}},
     3},
    {2, 272, false, {{campaign_burning_throw_type, 0x028D7C, 1, 32, 16, 10}}, 1},
    {4, 240, false,
     {{campaign_map_patcher_type, 0x026B46, 4, 96, 64, 10}, {campaign_fuse_type, 0x026C62, 2, 160, 0, 10}},
     2},
};
constexpr size_t campaign_scenery_object_wave_count =
    sizeof(campaign_scenery_object_waves) / sizeof(campaign_scenery_object_waves[0]);
// Every stage object runs the same program, which leaves it to its type.
constexpr uint16_t campaign_scenery_object_program = 80;

void put_campaign_scenery(synthetic_program& program);
