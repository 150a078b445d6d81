// Standing set pieces whose work is mostly their set-up: a decor object, an
// object whose hit points are restored twice before it falls, and one
// three-record object in two colours.
#include "dustmoor/memory/small_type_fields.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"

namespace {

using namespace object_field;

constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t program_countdown = 900;

void set_up_standing(uint32_t record, uint32_t animations, uint32_t part_list)
{
    set_object_long(record, stream_table, animations);
    set_up_part_chain(record, part_list);
    set_object_byte(record, draw_layer, 16);
    set_object_byte(record, pose, 10);
}

void object_state_028f3c(uint32_t record)
{
    resume_records(record, 2);
    if (count_down_byte(record, restore_steps)) {
        add_to_type_state(record, -1);
        set_object_word(record, y_accel, gravity);
        return;
    }
    set_object_byte(record, type_state, 1);
    set_object_word(record, hit_points, object_word(record, initial_hit_points));
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | 0x40));
}

// The two-colour object: its three records coloured, then its set-up.
void set_up_coloured_piece(uint32_t record, uint8_t colour)
{
    set_byte_of_records(record, 3, colour_override, colour);
    set_object_long(record, stream_table, 0x03DCB0);
    add_to_type_state(record, 1);
    set_object_word(record + object_record_size, countdown_74, program_countdown);
    set_object_byte(record, pose, 1);
    set_up_part_chain(record, 0x028FDE);
}

void set_up_object_028f8c(uint32_t record) { set_up_coloured_piece(record, 10); }
void set_up_object_028ff8(uint32_t record) { set_up_coloured_piece(record, 11); }

} // namespace

// 0x028624
void object_type_028624(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x028638, state4)) {
    case 0x028640:
        set_up_standing(record, 0x03BD4C, 0x028666);
        add_to_type_state(record, 1);
        break;
    case 0x02866E: set_object_byte(record, type_state, 1); break;
    default: break;
    }
}

// 0x028EE4
void object_type_028ee4(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x028EF8, state4)) {
    case 0x028F00:
        set_up_standing(record, 0x03D4AA, 0x028F2C);
        set_object_byte(record, restore_steps, 3);
        add_to_type_state(record, 1);
        break;
    case 0x028F3C: object_state_028f3c(record); break;
    case 0x028F7A: break;
    default:
        if (object_byte(record, stream_flags) & stream_flag_animation_ended)
            free_multi_part_object(record);
        break;
    }
}

// 0x028F8C
void object_type_028f8c(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x028FA0, state4) == 0x028FA8)
        set_up_object_028f8c(record);
}

// 0x028FF8
void object_type_028ff8(uint32_t state4, uint32_t record)
{
    // quirk: every entry but the resting one sets the object up again.
    if (state_table_entry(0x02900C, state4) != 0x028FF6)
        set_up_object_028ff8(record);
}
