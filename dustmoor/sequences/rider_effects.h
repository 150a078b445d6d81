// The riders' part objects: effects that live in the spare records 3-5 of a
// rider's own block (kinds 1-10 in +0x1A, run by the part routines each
// frame), their spawners and release routines, and the small placing routines
// that the pose and motion code share.
#pragma once

#include <cstdint>

// Kinds 1-4, 7 and 9 take the first free spare record (5, 4, 3); kind 6
// always record 5, kind 8 always record 3. The spawners that return a flag
// give 0 when spawned, 1 when no spare record was free.
void spawn_player_part_kind_1(uint32_t main);
void spawn_player_part_kind_2(uint32_t main, uint16_t zoom, int16_t y_offset);
void spawn_player_part_kind_3(uint32_t main, uint16_t zoom, int16_t y_offset);
void spawn_player_part_by_flag(uint32_t main);
uint8_t spawn_player_part_sound_59(uint32_t main);
void spawn_player_part_at_map(uint32_t main);
uint8_t spawn_rider_effect_067796(uint32_t main);
void spawn_player_part_kind_8(uint32_t main);
void spawn_rider_effect_0678ce(uint32_t main);
void spawn_rider_effect_0678d8(uint32_t main);

// Starts the stream in the part and puts it at the rider, back by +0x40/+0x42.
void place_player_part(uint32_t main, uint32_t stream, uint32_t part);
void release_player_part_kind_6(uint32_t main);
void release_player_part_kind_8(uint32_t body);
void end_rider_effect_parts(uint32_t main);

// +0x48 = the next of four script entries of the ring at `table` after entry
// `index`; the standing box. Gives the entry's offset in the ring.
uint32_t set_part_hit_box(uint32_t main, uint8_t index, uint32_t table);
// Places the target at the source plus the offset its body pose selects.
void place_at_pose_offset(uint32_t first, uint32_t second, uint32_t source, uint32_t target);
// The jump mode's first step: a jump off the ground under the probe point, or
// the switch to the falling mode.
void launch_falling_object(int16_t dx, int16_t dy, uint32_t object);
