/*
 * Takes an object from walking on terrain to sitting on a mount that it steers and aims from.
 * State 0 probes the ground until the carrier below has code 15, then links the two records
 * through type_data and enters state 1. There the sub-state waits for the rectangle, then
 * alternates between a countdown with target search and one aiming turn. The rider is placed on
 * the mount after each such step, so its position matches the direction just set.
 */
#include "dustmoor/motion/mounted_rider_0459aa.h"

#include <cstdlib>

#include "dustmoor/motion/shooters_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/motion/volley_shooters_0459aa.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint32_t address_mask = 0xFFFFFF;
constexpr uint8_t mount_surface = 15;
constexpr uint8_t contact_platform_and_solid = 0x30;
constexpr uint8_t mount_ridden = 2;
constexpr uint8_t mount_rider_aimed = 3;
constexpr uint8_t aim_turn_step = 16;
constexpr int aimed_within = 32;

uint32_t mount_of(uint32_t rider) { return object_long(rider, type_data) & address_mask; }

// A count of 1 goes on to the search in the same frame. With no target the sub-state stays 1 and
// the count stays 0, so the search repeats every frame.
void mount_aim_countdown(uint32_t rider)
{
    uint8_t wait = object_byte(rider, countdown_72);
    if (wait != 0) {
        set_object_byte(rider, countdown_72, uint8_t(wait - 1));
        if (wait != 1)
            return;
    }
    target_nearest_player(rider);
    if (object_byte(rider, target_player) != 0)
        set_sub_state(rider, 2);
}

// Turns rider and mount together by at most 16. From angle 64 with aim 112 the turn gives 80 and
// leaves 32, which still counts as aimed; aim 113 leaves 33 and does not.
void aim_from_mount(uint32_t rider)
{
    player_pick target = get_target_player_object(rider);
    aim_angle_toward_object(rider, rider, target.head);
    set_object_byte(rider, angle_2, object_byte(rider, aim_angle));
    set_object_byte(rider, turn_step, aim_turn_step);
    set_byte_of_three(rider, angle, turn_toward_aim_angle(rider));
    set_object_pose(rider, 18);
    uint32_t mount = mount_of(rider);
    set_byte_of_three(mount, angle, object_byte(rider, angle));
    set_object_pose(mount, 0);
    int left = int8_t(uint8_t(object_byte(rider, angle_2) - object_byte(rider, angle)));
    // The mount must still be in state 2, so pose 19 is not set again while it stays in state 3.
    if (object_byte(mount, type_state) == mount_ridden && is_inside_rect_04720e(rider) &&
        std::abs(left) <= aimed_within) {
        set_object_pose(rider, 19);
        set_object_byte(mount, type_state, mount_rider_aimed);
    }
    set_sub_state(rider, 1);
    set_object_byte(rider, countdown_72, 8); // the next aim 9 frames later
}

} // namespace

void motion_0459aa_mode_18(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    switch (object_byte(record, state)) {
    case 0: motion_0459aa_mode_18_state_0(record, probe); break;
    case 1:
        switch (object_byte(record, sub_state)) {
        case 0:
            if (is_inside_rect_04720e(record)) {
                set_object_byte(record, countdown_72, 0);
                set_sub_state(record, 1);
            }
            break;
        case 1: mount_aim_countdown(record); break;
        case 2: aim_from_mount(record); break;
        default: break;
        }
        sit_on_mount(record);
        break;
    default: break;
    }
}

void motion_0459aa_mode_18_state_0(uint32_t record, motion_probe_record& probe)
{
    restore_layer_bit_from_flags(record);
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    object_probe_result ground = probe_ground_or_fall(record, probe, switch_to_mode_7_level);
    if (!ground.contact)
        return;
    if (ground.code != mount_surface) {
        walk_by_terrain_result(record, probe);
        return;
    }
    // The link and the angle must be written before sit_on_mount, which reads both to place the
    // rider.
    uint32_t mount = ground.carrier;
    set_object_long(record, type_data, mount);
    set_object_byte(mount, contact, uint8_t(object_byte(mount, contact) & ~contact_platform_and_solid));
    set_object_byte(mount, type_state, mount_ridden);
    set_object_byte(mount, mount_signal, 0);
    set_byte_of_three(record, angle, object_byte(mount, angle));
    set_object_pose(record, 18);
    set_object_byte(record, state, 1);
    set_sub_state(record, 0);
    sit_on_mount(record);
}

// The signed 8-bit difference gives the shorter way round: from 250 to 10 it is 16, and 250 + 16
// wraps to 10. Exactly half a turn counts as negative, so with a step of 16 the turn from 0 toward
// 128 goes down to 240.
uint8_t turn_toward_aim_angle(uint32_t record)
{
    uint8_t now = object_byte(record, angle);
    uint8_t aim = object_byte(record, angle_2);
    if (now == aim)
        return now;
    int difference = int8_t(uint8_t(aim - now)); // -128 counts 128 a turn away
    uint8_t step = object_byte(record, turn_step);
    if (std::abs(difference) < step)
        now = aim;
    else
        now = uint8_t(difference > 0 ? now + step : now - step);
    set_object_byte(record, angle, now);
    return now;
}

void sit_on_mount(uint32_t rider)
{
    uint32_t mount = mount_of(rider);
    set_object_long(mount, type_data, rider);
    uint8_t direction = object_byte(rider, angle);
    // Rounds to the nearest of 16 directions; the 8-bit wrap puts 248 to 255 in entry 0 with 0 to
    // 7. The draw order below is not rounded, so direction 8 takes offset entry 1 but order entry
    // 0.
    uint32_t n = uint8_t(direction + 8) >> 4;
    auto dx = int8_t(uint8_t(program_table_element(rider_mount_point_offsets, 2 * n)));
    auto dy = int8_t(uint8_t(program_table_element(rider_mount_y_by_facing, 2 * n)));
    set_object_word(rider, x, uint16_t(object_word(mount, x) + dx));
    set_object_word(rider, y, uint16_t(object_word(mount, y) + dy));
    set_object_byte(rider, draw_layer, uint8_t(program_table_element(rider_draw_order_by_facing, direction >> 4)));
}
