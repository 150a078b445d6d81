// The burst steps of the object types that the attack records fire through:
// the launch of an attack's projectile list and what follows a shot.
#pragma once

#include <cstdint>

// The most entries the work-RAM list holds.
constexpr uint32_t projectile_list_capacity = 16;

// Launches the projectile list from (x, y) along the aim angle for the
// launching part, each projectile at the speed `launch_parameter`: 0 when
// every projectile got a slot, 3 when one found none (the ones before it stay).
// Also called free_projectile_records.
uint8_t launch_projectile_burst(uint8_t aim_angle, uint16_t launch_parameter, uint16_t x, uint16_t y,
                                uint32_t part, uint32_t projectile_list);
// Fills the work-RAM list from the program's projectile list and marks the
// frame's launch; gives the number of entries filled.
uint32_t build_projectile_list(uint8_t aim_angle, uint16_t speed, uint16_t x, uint16_t y, uint32_t part,
                               uint32_t projectile_list);
// Puts the work-RAM list entry at `entry` into the first free slot from
// *slot on; false (and *slot at the end of the slots) when none is free.
bool launch_projectile_from_list(uint32_t entry, uint32_t* slot);
// The burst is given up: the part's attack is armed again. Also called
// set_hit_flag_2.
void give_up_burst(uint32_t part);
// The shot is tried again in the next frame. Also called set_hit_word_bit0.
void retry_shot_next_frame(uint32_t part);
// The next shot of the burst, or re-arming after the last; gives the attack
// record's address back. Also called count_down_hit_timer_1356.
uint32_t count_shot_of_burst(uint32_t part, uint32_t attack_record);
