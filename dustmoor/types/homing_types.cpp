// Six small types that move by themselves in their type routine: an enemy
// that, once killed, falls, lands, hops once and drops away; an object that
// flies off to the right, falls and bounces once; one that expires after a
// time or with the object it is linked to; one that drifts left and speeds
// up; one that bounces once at ground level and drops out below the play
// area; and one that homes in on its target rider and marks it.
#include <cstdlib>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/types/boss_steps.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t shared_animations = 0x033F12;
constexpr uint16_t gravity = 0xFFC0;
constexpr uint16_t light_gravity = 0xFFD0;
// The unsigned x word from which a killed enemy turns right.
constexpr uint16_t turn_point = 264;

// The end of three of these types: +0x02 and +0x03 of the head cleared; the
// placement step clears the rest of the chain.
void end_by_status(uint32_t record)
{
    set_object_byte(record, status, 0);
    set_object_byte(record, status_2, 0);
}

void set_up_with_animations(uint32_t record, uint32_t animations, uint32_t part_list, uint8_t group)
{
    set_object_long(record, stream_table, animations);
    set_up_part_chain(record, part_list);
    set_object_byte(record, draw_layer, group);
}

// The set-up of the three types that share the animation set 0x033F12.
void set_up_shared_animations(uint32_t record, uint8_t pose_number, uint32_t part_list, uint8_t group)
{
    set_object_long(record, stream_table, shared_animations);
    set_object_byte(record, pose, pose_number);
    set_up_part_chain(record, part_list);
    set_object_byte(record, draw_layer, group);
}

void falling_killed_enemy(uint32_t record)
{
    add_to_type_state(record, -1);
    set_bits_of_records(record, 1, contact, 0x80);
    set_object_byte(record, angle, object_word(record, x) < turn_point ? 192 : 64);
    clear_animation_ended(record);
    set_object_byte(record, draw_layer, 64);
    set_object_word(record, y_accel, light_gravity);
}

void land_and_hop(uint32_t record)
{
    cap_fall_speed(record);
    object_probe_result probe = probe_object_terrain(record, 0, -16);
    if (!probe.contact)
        return;
    motion_04b894::raise_y(record, probe.depth);
    clear_speeds(record);
    clear_animation_ended(record);
    add_to_type_state(record, -1);
    set_object_byte(record, kind, 4);
    queue_sound_code(35);
    queue_sound_code(36);
    uint8_t hop = (object_byte(record, angle) & 0x80) ? 240 : 16;
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(hop, 640, record);
}

void land_with_bounce_sound_65(uint32_t record)
{
    cap_fall_speed(record);
    object_probe_result probe = probe_object_terrain(record, 0, -12);
    if (!probe.contact)
        return;
    motion_04b894::raise_y(record, probe.depth);
    if (object_word(record, x_speed) != 0) {
        set_object_word(record, x_speed, 0);
        set_object_word(record, y_speed, uint16_t(int16_t(-int16_t(object_word(record, y_speed))) >> 2));
        set_object_word(record, y_accel, gravity);
        clear_animation_ended(record);
        queue_sound_code(65);
        return;
    }
    clear_speeds(record);
    clear_animation_ended(record);
    set_object_byte(record, draw_layer, 4);
    add_to_type_state(record, 1);
}

// Counts the word +0x32 down while the game flow is in plain stage play;
// true when the object is to end.
bool expired_by_time(uint32_t record)
{
    if (read_work_byte(game_phase_step) != 0)
        return true;
    return count_down_word(record, countdown_32);
}

void expire_object_02215c(uint32_t record)
{
    uint32_t link = object_long(record, type_data);
    if (link != 0 && object_byte(link, mode) >= 4) {
        end_by_status(record);
        return;
    }
    if (expired_by_time(record))
        end_by_status(record);
}

void bounce_once_at_ground_level(uint32_t record)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y)) >= 16)
        return;
    set_bits_of_records(record, 1, status, 0x20);
    resume_streams_of_11_records(record);
    set_object_word(record, y, 16);
    set_object_word(record, y_speed, 768);
    set_object_word(record, y_accel, gravity);
    add_to_type_state(record, 1);
}

uint16_t distance(uint32_t a, uint32_t b, uint32_t field)
{
    return uint16_t(std::abs(int16_t(object_word(a, field) - object_word(b, field))));
}

void aim_at(uint32_t record, uint32_t target)
{
    angle_byte_27_toward_object(record, record, target);
    set_object_byte(record, angle, object_byte(record, angle_2));
    set_velocity_from_angle(object_byte(record, angle), int16_t(object_word(record, speed)), record);
}

void home_in_on_target_player(uint32_t record)
{
    player_pick target = get_target_player_object(record);
    if (!target.found)
        return;
    // A distance equal to the half width (or height) is inside the box.
    if (distance(target.head, record, box_x) > object_word(record, box_half_width) ||
        distance(target.head, record, box_y) > object_word(record, box_half_height)) {
        aim_at(record, target.head);
        return;
    }
    set_player_byte(target.head, player_knockdown_mark, 1);
    end_by_status(record);
}

} // namespace

// 0x02153E
void object_type_02153e(uint32_t state4, uint32_t record)
{
    switch (state_table_entry(0x021556, state4)) {
    case 0x02155E:
        set_object_long(record, stream_table, 0x0302DE);
        set_up_part_chain(record, 0x021584);
        set_boss_hit_points(record, 0x02158C);
        set_object_byte(record, draw_layer, 16);
        add_to_type_state(record, 1);
        break;
    case 0x021594: break;
    case 0x021596: falling_killed_enemy(record); break;
    case 0x0215C6: land_and_hop(record); break;
    case 0x021636: cap_fall_speed(record); break;
    default: break;
    }
}

// 0x02164A
void object_type_02164a(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_with_animations(record, 0x0303B6, 0x02168E, 16);
        add_to_type_state(record, 1);
        set_object_word(record, x_speed, 192);
        set_object_word(record, y_accel, light_gravity);
        break;
    case 4: land_with_bounce_sound_65(record); break;
    default: break;
    }
}

// 0x02215C
void object_type_02215c(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) != 0) {
        expire_object_02215c(record);
        return;
    }
    set_up_with_animations(record, 0x033ED8, 0x022196, 128);
    add_to_type_state(record, 1);
    set_object_word(record, countdown_32, 120);
}

// 0x022D3E
void object_type_022d3e(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_object_byte(record, zoom_index, 48);
        set_up_shared_animations(record, 7, 0x022D8E, 64);
        add_to_type_state(record, 1);
        set_object_word(record, x_speed, 0xFF00);
        set_object_word(record, y_speed, 224);
        break;
    case 4: {
        if ((read_work_byte(vblank_count_low) & 1) == 0)
            break;
        set_bits_of_records(record, 1, stream_flags, stream_flag_redraw);
        uint8_t scale = uint8_t(object_byte(record, zoom_index) - 1);
        set_object_byte(record, zoom_index, scale);
        if (scale > 32)
            break;
        set_object_word(record, x_accel, uint16_t(-8));
        set_object_word(record, y_speed, 32);
        set_object_byte(record, draw_layer, 8);
        add_to_type_state(record, 1);
        break;
    }
    default:
        if (int16_t(object_word(record, x_speed)) < -512) {
            set_object_word(record, x_speed, 0xFE00);
            set_object_word(record, x_accel, 0);
        }
        break;
    }
}

// 0x022DE0
void object_type_022de0(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_shared_animations(record, 8, 0x022E24, 128);
        add_to_type_state(record, 1);
        set_object_word(record, y_accel, gravity);
        break;
    case 4: bounce_once_at_ground_level(record); break;
    default:
        cap_fall_speed(record);
        if (int16_t(object_word(record, y)) < 0)
            end_by_status(record);
        break;
    }
}

// 0x022E88
void object_type_022e88(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        set_up_shared_animations(record, 9, 0x022ECE, 128);
        set_object_word(record, speed, 640);
        set_velocity_from_own_angle(record);
        add_to_type_state(record, 1);
        break;
    case 4: home_in_on_target_player(record); break;
    default: break;
    }
}
