// The end of every player routine's frame: the two pose scripts stepped, the
// block's records beyond the poses cleared or run as effect parts; the placing
// of a run of records as sprites (the rider's body, a shot); and the held pose
// that parks a rider.
#pragma once

#include <cstdint>

#include "dustmoor/sequences/pose_building.h"

void run_player_part_routines(uint32_t body);
// One frame of one pose: hidden, held, frozen, counted down or the next entry.
void step_player_pose_script(uint32_t main, const pose_slot& slot, uint32_t first);

struct sprite_placing {
    uint16_t x;
    uint16_t y;
    uint32_t next_record;
};
// Sprite words and sprite-enable bits of `count` records from `first` at the
// base position; a block out of play has the records cleared instead.
sprite_placing place_player_sprite_parts(uint32_t count, uint16_t base_x, uint16_t base_y, uint32_t first);
// Hit box centre and the body's sprites at the position auxiliary +0x38/+0x3C.
void add_shot_offsets(uint32_t body);
// A one-record object placed at its own whole-pixel position; gives that y.
uint16_t shot_screen_test(uint32_t shot);
void hold_player_in_pose(uint32_t body);
void hold_pose_unless_blocked(uint32_t main);
