/*
 * Shared set-up of a stage object's fields and part chain, and an unsigned horizontal bound test.
 */
#include "dustmoor/types/stage_object_steps.h"

#include "dustmoor/objects/object_scripts.h"
#include "extended/front_end_hooks.h"

bool x_left_of_screen_bound(uint32_t record, uint16_t bound)
{
    // An x of -16 wraps to 65520 with margin 0, but becomes 48 with a left margin of 64.
    const uint16_t left = left_margin_in_force();
    return uint16_t(left + object_word(record, object_field::x)) < uint16_t(left + right_margin_in_force() + bound);
}

void set_up_stage_object(uint32_t record, uint8_t pose, uint32_t count, uint8_t group, uint32_t part_list)
{
    set_object_long(record, object_field::stream_table, 0x038F64);
    set_object_pose(record, pose);
    set_byte_of_records(record, count, object_field::draw_layer, group);
    set_up_part_chain(record, part_list);
}
