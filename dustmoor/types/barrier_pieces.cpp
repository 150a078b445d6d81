// The barrier pieces: a standing piece lets its animations go on step by
// step as its hit points fall; in its death states the piece that dies first
// opens the terrain at three screen points and signals the stage's
// controlling object, which sends every piece still standing into its own
// fall; a falling piece lands on the first floor below it and is freed when
// its animation ends.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/stage_obstacles.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t barrier_part_list = 0x024DC0;
constexpr uint32_t barrier_state_table = 0x024D66;
constexpr uint32_t standing_terrain_block = 0x024ECA;
constexpr uint32_t open_terrain_block = 0x024ED4;
// The records of a piece that change their sprite-order group and resume.
constexpr uint32_t piece_records = 3;
constexpr uint8_t first_threshold = 0xC0;
constexpr uint8_t threshold_step = 32;
constexpr uint8_t group_standing = 0x10;
constexpr uint8_t group_falling = 0x40;
// Bit 11 of the probe's result word: a floor of the second level.
constexpr uint16_t second_level_floor = 0x0800;

// The damage step when byte +0x72 has come down to the hit points, at most
// one a frame; the record that the first step resumes and whether later
// steps resume the record at +0x100 are the watch's own.
void watch_damage(uint32_t record, uint32_t first_step_record, bool every_step_resumes_third)
{
    if (read_work_byte(scroll_flag_1060ad) != 0)
        set_object_byte(record, contact, 0x40);
    uint8_t threshold = object_byte(record, countdown_72);
    if (threshold >= object_word(record, hit_points)) {
        if (threshold == first_threshold)
            clear_animation_ended(first_step_record);
        if (every_step_resumes_third)
            clear_animation_ended(record + 2 * object_record_size);
        set_object_byte(record, countdown_72, uint8_t(threshold - threshold_step));
    }
    uint32_t controller = read_work_long(script_pointer_106158);
    if (controller != 0 && object_byte(controller, controller_signal) == 1)
        set_object_byte(record, type_state, 253);
}

// The pose steps of the death states.
void take_death_pose(uint32_t record, uint8_t pose)
{
    set_object_pose(record, pose);
    add_to_type_state(record, -1);
}

} // namespace

// 0x024D42
void object_type_024d42(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(barrier_state_table, state4)) {
    case 0x024D80:
        set_object_byte(record, sprite_attributes, 1);
        object_state_024d80(record, 36);
        return;
    case 0x024DEE: object_state_024dee(record); return;
    case 0x024E6A: take_death_pose(record, 38); return;
    case 0x024EEA: take_death_pose(record, 40); return;
    case 0x024E7A: object_state_024e7a(record); return;
    case 0x024EFA: object_state_024efa(record); return;
    case 0x024F24: object_state_024f24(record); return;
    case 0x024F72: object_state_024f72(record); return;
    default: return;
    }
}

// 0x024D80
void object_state_024d80(uint32_t record, uint8_t pose)
{
    set_up_stage_object(record, pose, piece_records, group_standing, barrier_part_list);
    set_object_byte(record, countdown_72, first_threshold);
    add_to_type_state(record, 1);
}

// 0x024DD8
void object_state_024dd8(uint32_t record) { watch_damage(record, record, true); }

// 0x024DEE
void object_state_024dee(uint32_t record) { watch_damage(record, record + object_record_size, false); }

// 0x024E5A
void object_state_024e5a(uint32_t record) { take_death_pose(record, 37); }

// 0x024EDA
void object_state_024eda(uint32_t record) { take_death_pose(record, 39); }

// 0x024E7A
void object_state_024e7a(uint32_t record)
{
    // The controlling object is not tested for 0 here: a missing one stops
    // the program at the record access.
    uint32_t controller = read_work_long(script_pointer_106158);
    set_object_byte(controller, controller_signal, 1);
    patch_terrain_at_point(200, 32, standing_terrain_block);
    patch_terrain_at_point(200, 224, open_terrain_block);
    patch_terrain_at_point(296, 224, open_terrain_block);
    set_object_byte(record, type_state, 250);
}

// 0x024EFA
void object_state_024efa(uint32_t record)
{
    add_to_type_state(record, -1);
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) | 0x80));
    set_object_word(record, y_accel, 0xFFD0);
    set_byte_of_records(record, piece_records, draw_layer, group_falling);
    set_object_byte(record, countdown_72, 8);
}

// 0x024F24
void object_state_024f24(uint32_t record)
{
    cap_fall_speed(record);
    // quirk: the piece falls through everything until the eighth call, and
    // afterwards a floor of the second level does not stop it.
    uint8_t delay = object_byte(record, countdown_72);
    if (delay != 0) {
        set_object_byte(record, countdown_72, uint8_t(delay - 1));
        if (delay != 1)
            return;
    }
    object_probe_result probe = probe_object_terrain(record, 0, -16);
    if (!probe.contact || (probe.result_word & second_level_floor) != 0)
        return;
    set_object_word(record, y, uint16_t(object_word(record, y) + int8_t(probe.depth)));
    clear_speeds(record);
    resume_records(record, piece_records);
    add_to_type_state(record, -1);
    set_object_byte(record, kind, 4);
}

// 0x024F72
void object_state_024f72(uint32_t record)
{
    if (object_byte(record, stream_flags) & stream_flag_animation_ended)
        free_multi_part_object(record);
}
