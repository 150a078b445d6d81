// The bombs lobbed at the riders, the explosion they end in and the throw
// that lands and burns out; the aim at a rider and the lob's speeds.
#pragma once

#include <cstdint>

// 1 when the record is live (+0x02 not 0), open to objects (+0x60 bit 7) and
// on the second level (+0x03 bit 5), else 0.
uint8_t test_active_bits_60_03(uint32_t record);

// The x speed of a lob at a rider to the right (to the left) of the object:
// a rider on the second level first, else a random live rider, whose head
// goes into the long +0x40; a random lob when there is none or it stands on
// the other side. Sets the y speed and the gravity.
uint16_t aim_lob_at_player_right(uint32_t record);
uint16_t aim_lob_at_player_left(uint32_t record);
// The lob over `distance` (16.16) at the target: the x speed (a multiple of
// 64, at most 1536) is given back, the y speed (512 and more) and the
// gravity are set.
uint16_t lob_speeds_for_distance(uint32_t record, uint32_t target, uint32_t distance);
uint16_t random_lob_speeds(uint32_t record);

// The bomb's explosion: its animation from the start, the flash and the sway.
void start_explosion_038014(uint32_t record);
// The explosion's end: the head alone freed once the animation has ended.
void object_state_028d5e(uint32_t record);
