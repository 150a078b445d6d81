#include "dustmoor/types/projectile_bursts.h"

uint8_t launch_projectile_burst(uint8_t /*aim_angle*/, uint16_t /*launch_parameter*/, uint16_t /*x*/,
                                uint16_t /*y*/, uint32_t /*part*/, uint32_t /*projectile_list*/)
{
    return 3; // not built yet
}

void give_up_burst(uint32_t /*part*/) {} // not built yet

void retry_shot_next_frame(uint32_t /*part*/) {} // not built yet

uint32_t count_shot_of_burst(uint32_t /*part*/, uint32_t attack_record)
{
    return attack_record; // not built yet
}
