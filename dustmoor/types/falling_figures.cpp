// The figures that fall once killed, strike the ground once and drop away,
// one of which stands on a solid object and dies with it, and the props of a
// single set-up, one of which loses its solidity on a second target and one
// of which is the stage's special object.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t figure_animations = 0x038F64;
constexpr uint8_t no_pose = 0xFF;
constexpr uint8_t no_group = 0;
constexpr uint16_t unhurtable = 0xFFFF;
constexpr uint16_t fall_gravity = 0xFFD0; // -48
constexpr uint16_t gravity = 0xFFC0;
constexpr int16_t leaving_speed = 640;

// A set-up target: the animations, the pose and group where the type has
// them, the part chain, the next state.
void set_up_figure(uint32_t record, uint8_t pose_number, uint8_t group, uint32_t part_list)
{
    set_object_long(record, stream_table, figure_animations);
    if (pose_number != no_pose)
        set_object_byte(record, pose, pose_number);
    if (group != no_group)
        set_object_byte(record, draw_layer, group);
    set_up_part_chain(record, part_list);
    add_to_type_state(record, 1);
}

void queue_landing_sound(uint32_t record) { queue_sound_code(object_byte(record, type) == 0xCE ? 80 : 35); }

// 0x024AE8: killed, the figure becomes unhurtable and falls.
void object_state_024ae8(uint32_t record)
{
    add_to_type_state(record, -1);
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | 0x80));
    set_object_word(record, initial_hit_points, unhurtable);
    set_object_word(record, hit_points, unhurtable);
    clear_animation_ended(record);
    set_object_word(record, y_accel, fall_gravity);
    set_object_byte(record, draw_layer, 64);
}

// 0x024B12: one landing, then it leaves the ground at 16 (240 leftward).
void object_state_024b12(uint32_t record)
{
    cap_fall_speed(record);
    object_probe_result probe = probe_object_terrain(record, 0, -16);
    if (!probe.contact)
        return;
    set_object_word(record, y, uint16_t(object_word(record, y) + probe.depth));
    clear_speeds(record);
    clear_animation_ended(record);
    add_to_type_state(record, -1);
    queue_landing_sound(record);
    set_object_byte(record, kind, 4);
    uint8_t leaving = (object_byte(record, angle) & 0x80) ? 240 : 16;
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(leaving, leaving_speed, record);
}

// 0x024AAC: the figure's support; once it is gone the figure takes the kill
// mark and the credit of whoever destroyed the support.
void object_state_024aac(uint32_t record)
{
    box_object_hit support = find_solid_object_at_point(0, -17, record);
    if (support.found) {
        set_object_long(record, type_data, support.record);
        return;
    }
    set_object_byte(record, type_state, 255);
    uint32_t last = object_long(record, type_data);
    if (last != 0)
        set_object_byte(record, contact_2,
                        uint8_t((object_byte(record, contact_2) & 0xF0) | (object_byte(last, contact_2) & 0x0F)));
}

// The figures' shared states after the set-up.
void run_figure_state(uint32_t entry, uint32_t record)
{
    switch (entry) {
    case 0x024AAC: object_state_024aac(record); return;
    case 0x024AE8: object_state_024ae8(record); return;
    case 0x024B12: object_state_024b12(record); return;
    case 0x024B62: cap_fall_speed(record); return;
    default: return;
    }
}

void run_figure(uint32_t table, uint32_t set_up, uint8_t pose_number, uint32_t part_list, uint32_t state4,
                uint32_t record)
{
    uint32_t entry = state_table_entry(table, state4);
    if (entry == set_up)
        set_up_figure(record, pose_number, 8, part_list);
    else
        run_figure_state(entry, record);
}

// A prop whose table has its set-up as its only target.
void run_single_target_prop(uint32_t table, uint32_t set_up, uint8_t pose_number, uint8_t group, uint32_t part_list,
                            uint32_t state4, uint32_t record)
{
    if (state_table_entry(table, state4) == set_up)
        set_up_figure(record, pose_number, group, part_list);
}

// The special object of the stage.
void set_up_object_024bcc(uint32_t record)
{
    set_object_long(record, stream_table, figure_animations);
    set_object_byte(record, pose, 18);
    set_up_part_chain(record, 0x024C22);
    set_byte_of_records(record, 4, draw_layer, 2);
    set_object_word(record, x, uint16_t(object_word(record, x) - 6));
    // quirk: the pointer stays until another object replaces it.
    write_work_long(script_pointer_10615c, record);
    add_to_type_state(record, 1);
}

} // namespace

// 0x02497E
void object_type_02497e(uint32_t state4, uint32_t record)
{
    run_single_target_prop(0x0249A2, 0x02499A, no_pose, no_group, 0x0249B4, state4, record);
}

// 0x0249EE
void object_type_0249ee(uint32_t state4, uint32_t record) { run_figure(0x024A06, 0x024A4E, 8, 0x024A9C, state4, record); }

// 0x024A0E
void object_type_024a0e(uint32_t state4, uint32_t record) { run_figure(0x024A26, 0x024A62, 26, 0x024A9C, state4, record); }

// 0x024A2E
void object_type_024a2e(uint32_t state4, uint32_t record) { run_figure(0x024A46, 0x024A76, 30, 0x024AA4, state4, record); }

// 0x024B84
void object_type_024b84(uint32_t state4, uint32_t record)
{
    run_single_target_prop(0x024B94, 0x024B9C, 28, 8, 0x024BC2, state4, record);
}

// 0x024BCC
void object_type_024bcc(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0)
        set_up_object_024bcc(record);
}

// 0x024C44
void object_type_024c44(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x024C58, state4);
    if (entry == 0x024C60) {
        set_up_figure(record, 29, 8, 0x024C86);
    } else if (entry == 0x024C8E) {
        // The prop is no longer solid: a figure on it falls next frame.
        add_to_type_state(record, -1);
        clear_animation_ended(record);
        set_object_byte(record, contact, uint8_t(object_byte(record, contact) & ~0x20));
    }
}

// 0x024CA0
void object_type_024ca0(uint32_t state4, uint32_t record)
{
    run_single_target_prop(0x024CB0, 0x024CB8, 32, no_group, 0x024CD8, state4, record);
}
