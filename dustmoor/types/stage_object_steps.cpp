#include "dustmoor/types/stage_object_steps.h"

#include "extended/front_end_hooks.h"

bool x_left_of_screen_bound(uint32_t record, uint16_t bound)
{
    const uint16_t left = left_margin_in_force();
    return uint16_t(left + object_word(record, object_field::x)) < uint16_t(left + right_margin_in_force() + bound);
}
