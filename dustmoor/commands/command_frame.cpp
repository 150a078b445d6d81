/*
 * Gives mode commands a speed signed by the facing byte and a screen-side test that shifts with
 * the margins in force.
 */
#include "dustmoor/commands/command_frame.h"

#include "extended/front_end_hooks.h"

void set_x_speed_by_facing(uint32_t record, uint16_t speed)
{
    bool left = object_byte(record, object_field::facing) != 0;
    set_object_word(record, object_field::x_speed, left ? uint16_t(-speed) : speed);
}

bool is_past_screen_side(uint8_t facing, uint32_t record)
{
    uint16_t left = left_margin_in_force(), right = right_margin_in_force();
    uint16_t position = uint16_t(object_word(record, object_field::x) + left);
    if (facing != 0)
        return position <= 143;
    // With both margins 0, x 368 is past the side and 367 is not.
    return position >= uint16_t(left + right + 368);
}
