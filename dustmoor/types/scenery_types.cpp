// The types whose own work is their set-up: the scenery sprites, drawn at
// seven scales and freed once they have scrolled out at the left edge, the
// static decorations, and four objects whose life belongs to their object
// program.
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/memory/small_type_fields.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/types/burn_out_throws.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "extended/front_end_hooks.h"

namespace {

using namespace object_field;

constexpr uint32_t scenery_animations = 0x038F64;
constexpr uint32_t program_object_animations = 0x03AB8A;
constexpr uint32_t scenery_part_list = 0x025CFE;
constexpr uint32_t decoration_part_list = 0x0264CA;
constexpr uint32_t program_object_parts = 0x025A0E;
constexpr uint32_t culled_object_parts = 0x025A26;
constexpr uint32_t culled_object_rectangle = 0x025944;
constexpr uint32_t free_past_left_edge_entry = 0x025D06;
// The word +0x74 of the second record: frames that the object program counts.
constexpr uint16_t program_countdown = 900;

// 0x025D06: the x word plus the wide picture's left margin plus 16, as a
// signed word, has gone below 0.
void free_past_left_edge(uint32_t record)
{
    if (int16_t(left_margin_in_force() + object_word(record, x) + 16) < 0)
        free_multi_part_object(record);
}

void set_up_scenery(uint32_t record, uint8_t pose_number, uint8_t scale)
{
    set_object_byte(record, pose, pose_number);
    set_object_byte(record, zoom_index, scale);
    add_to_type_state(record, 1);
    set_object_long(record, stream_table, scenery_animations);
    set_up_part_chain(record, scenery_part_list);
    set_draw_level_from_map_36(record);
}

void run_scenery(uint32_t table, uint32_t set_up, uint8_t pose_number, uint8_t scale, uint32_t state4,
                 uint32_t record)
{
    uint32_t entry = state_table_entry(table, state4);
    if (entry == set_up)
        set_up_scenery(record, pose_number, scale);
    else if (entry == free_past_left_edge_entry)
        free_past_left_edge(record);
}

void run_decoration(uint32_t state4, uint32_t record, uint8_t group, uint8_t pose_number)
{
    if (int16_t(state4) != 0)
        return;
    set_object_byte(record, draw_layer, group);
    set_object_long(record, stream_table, scenery_animations);
    set_up_part_chain(record, decoration_part_list);
    set_object_byte(record, pose, pose_number);
    add_to_type_state(record, 1);
}

// The shared set-up of the program-driven objects: colour byte, pose, part
// chain and the program's countdown on the second record.
void set_up_program_object(uint32_t record, uint8_t colour, uint8_t pose_number, uint32_t part_list)
{
    set_object_byte(record, kind_byte_43, colour);
    set_object_byte(record, pose, pose_number);
    set_object_long(record, stream_table, program_object_animations);
    set_up_part_chain(record, part_list);
    add_to_type_state(record, 1);
    set_object_word(record + object_record_size, countdown_74, program_countdown);
}

void set_up_with_parts_025a0e(uint32_t record) { set_up_program_object(record, 0x4D, 1, program_object_parts); }

void set_up_with_parts_025a26(uint32_t record)
{
    set_object_byte(record, program_variant, 2);
    set_up_program_object(record, 0x4D, 1, culled_object_parts);
}

void run_program_object(uint32_t table, uint32_t set_up, uint8_t variant, uint32_t state4, uint32_t record)
{
    if (state_table_entry(table, state4) != set_up)
        return;
    set_object_byte(record, program_variant, variant);
    set_up_with_parts_025a0e(record);
}

} // namespace

// 0x025BBC
void object_type_025bbc(uint32_t state4, uint32_t record) { run_scenery(0x025BCC, 0x025C64, 1, 32, state4, record); }
// 0x025BD4
void object_type_025bd4(uint32_t state4, uint32_t record) { run_scenery(0x025BE4, 0x025C72, 2, 28, state4, record); }
// 0x025BEC
void object_type_025bec(uint32_t state4, uint32_t record) { run_scenery(0x025BFC, 0x025C80, 3, 24, state4, record); }
// 0x025C04
void object_type_025c04(uint32_t state4, uint32_t record) { run_scenery(0x025C14, 0x025C8E, 4, 20, state4, record); }
// 0x025C1C
void object_type_025c1c(uint32_t state4, uint32_t record) { run_scenery(0x025C2C, 0x025C9C, 5, 16, state4, record); }
// 0x025C34
void object_type_025c34(uint32_t state4, uint32_t record) { run_scenery(0x025C44, 0x025CAA, 6, 36, state4, record); }
// 0x025C4C
void object_type_025c4c(uint32_t state4, uint32_t record) { run_scenery(0x025C5C, 0x025CB8, 7, 40, state4, record); }

// 0x0263A0
void object_type_0263a0(uint32_t state4, uint32_t record) { run_decoration(state4, record, 4, 9); }
// 0x0263B4
void object_type_0263b4(uint32_t state4, uint32_t record) { run_decoration(state4, record, 1, 9); }
// 0x0263F6
void object_type_0263f6(uint32_t state4, uint32_t record) { run_decoration(state4, record, 2, 11); }

// 0x025910
void object_type_025910(uint32_t state4, uint32_t record) { run_program_object(0x025924, 0x025994, 1, state4, record); }

// 0x02592C
void object_type_02592c(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x025954, state4) == 0x02599C)
        set_up_with_parts_025a26(record);
    remove_outside_rect(record, culled_object_rectangle);
}

// 0x02595C
void object_type_02595c(uint32_t state4, uint32_t record) { run_program_object(0x025970, 0x0259CE, 3, state4, record); }

// 0x025978
void object_type_025978(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x02598C, state4) == 0x0259E2)
        set_up_program_object(record, 0x4C, 2, program_object_parts);
}
