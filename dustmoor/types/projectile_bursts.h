// The burst steps of the object types that the attack records fire through:
// the launch of an attack's projectile list and what follows a shot.
#pragma once

#include <cstdint>

// Launches the projectile list from (x, y) along the aim angle for the
// launching part: 0 when every projectile got a slot, 3 when none was left.
// Also called free_projectile_records.
uint8_t launch_projectile_burst(uint8_t aim_angle, uint16_t launch_parameter, uint16_t x, uint16_t y,
                                uint32_t part, uint32_t projectile_list);
// The burst is given up: the part's attack is armed again. Also called
// set_hit_flag_2.
void give_up_burst(uint32_t part);
// The shot is tried again in the next frame. Also called set_hit_word_bit0.
void retry_shot_next_frame(uint32_t part);
// The next shot of the burst, or re-arming after the last; gives the attack
// record's address back. Also called count_down_hit_timer_1356.
uint32_t count_shot_of_burst(uint32_t part, uint32_t attack_record);
